// SPDX-License-Identifier: Apache-2.0
// Entry of layoutdesk-cli; the commands live in cli/lib so tests can drive them.
#include "cli/lib/cli.h"

int main(int argc, char** argv) { return cli::Run(argc, argv); }
