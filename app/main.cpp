#include "app/ovanta_app.h"

// Photos and folders named on the command line are added as if dropped on the
// window; Qt's own options are passed on.
int main(int argc, char** argv) {
    return ovanta::run_ovanta(argc, argv);
}
