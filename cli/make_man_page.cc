// SPDX-License-Identifier: Apache-2.0
// Writes the manual page of layoutdesk-cli at build time.
//   layoutdesk-cli-man VERSION DATE OUTPUT
#include <fstream>
#include <iostream>

#include "cli/lib/man_page.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: layoutdesk-cli-man VERSION DATE OUTPUT\n";
    return 2;
  }
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  cli::WriteManPage(out, argv[1], argv[2]);
  out.close();
  if (!out) {
    std::cerr << "layoutdesk-cli-man: cannot write " << argv[3] << '\n';
    return 1;
  }
  return 0;
}
