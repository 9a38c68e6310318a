// layoutdesk: the desktop program.
#include "ui/windows/start_up.h"

int main(int argc, char** argv) { return ui::RunLayoutDesk(argc, argv); }
