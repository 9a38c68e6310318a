// SPDX-License-Identifier: Apache-2.0
// The catalog as the command-line tool runs it: over the text table shipped
// beside the tool, with the application's default settings (nothing is read
// from the user's settings store), no windows, no repaint pump.
#ifndef LAYOUTDESK_CLI_LIB_CLI_CATALOG_H_
#define LAYOUTDESK_CLI_LIB_CLI_CATALOG_H_

#include "app/layout_desk_app.h"
#include "app/text_table.h"
#include "catalog/catalog.h"

namespace cli {

struct CliCatalog {
  CliCatalog() : catalog((app.SetTextTable(app::CTextTable::ForRunningProgram()), app)) {}

  app::CLayoutDeskApp app;
  catalog::Catalog catalog;
};

}  // namespace cli

#endif  // LAYOUTDESK_CLI_LIB_CLI_CATALOG_H_
