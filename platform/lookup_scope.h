// SPDX-License-Identifier: Apache-2.0
// A scope in which path lookups remember what they found.
//
// Turning a system path into a host path looks at each component in turn:
// whether the folder holds that name, and when it does not, which entry
// matches it without regard to case. Without a scope every lookup asks the
// host again. While a LookupScope is open on a thread, the lookups of that
// thread remember the names they confirmed and the folder listings they
// read, so a folder's listing is read at most once and a folder already
// resolved costs nothing the next time; an operation over thousands of
// files in a few folders then costs a few listings, not a listing or a stat
// per component per file.
//
// The same scope also remembers the texts ReadIniString() read (the UI text
// table is asked several times per item) and the process's working folder (a
// command turns every relative path it is given against it). The mount table
// needs no scope: it is kept for the whole process and read again only when
// the kernel marks it changed (mount_table.h).
//
// What the program itself changes through platform/ while the scope is open
// (files created, written anew, copied, moved, deleted, folders created and
// removed, items moved to the trash) updates what the scope remembers, so
// its answers stay those the host would give. Changes made by other
// programs, or by this one other than through platform/, are not seen until
// the scope closes: open a scope for one operation (one command, one
// search, one pack or unpack), not for the life of the program.
//
// Scopes nest: a scope opened while another is open on the same thread
// shares the outer one's memory, which ends with the outermost scope.
#ifndef LAYOUTDESK_PLATFORM_LOOKUP_SCOPE_H_
#define LAYOUTDESK_PLATFORM_LOOKUP_SCOPE_H_

namespace platform {

class LookupScope {
 public:
  LookupScope();
  ~LookupScope();

  LookupScope(const LookupScope&) = delete;
  LookupScope& operator=(const LookupScope&) = delete;

 private:
  bool outermost_;
};

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_LOOKUP_SCOPE_H_
