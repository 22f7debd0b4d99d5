#include "app/ovanta_app.h"

// The desktop program takes no command-line arguments; Qt's own are passed on.
int main(int argc, char** argv) { return ovanta::run_ovanta(argc, argv); }
