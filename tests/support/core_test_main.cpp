// The main of the test programs of tests/base: a QGuiApplication, no widgets.

#include "support/test_main.h"

int main(int argc, char **argv)
{
    return runTestMain(argc, argv, [](int &count, char **arguments) {
        return std::make_unique<QGuiApplication>(count, arguments);
    });
}
