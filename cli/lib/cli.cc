#include "cli/lib/cli.h"

#include <iostream>
#include <string_view>

namespace cli {

int Run(int argc, char** argv, std::ostream& out, std::ostream& err) {
  if (argc < 2 || std::string_view(argv[1]) == "--help") {
    out << "usage: layoutdesk-cli COMMAND [--json] ARGS...\n";
    return argc < 2 ? 2 : 0;
  }
  err << "layoutdesk-cli: unknown command '" << argv[1] << "' (try --help)\n";
  return 2;
}

int Run(int argc, char** argv) { return Run(argc, argv, std::cout, std::cerr); }

}  // namespace cli
