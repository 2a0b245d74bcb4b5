// The main of the test programs of tests/gui and tests/support: a QApplication whose labels
// show their text as it stands and whose Tab chain skips scroll areas and charts, as in the
// application (NelvoxApplication), and whose keys' outlines follow how the keys came.

#include "support/test_main.h"

#include "gui/kit/focus_outline.h"
#include "gui/kit/plain_text_labels.h"
#include "gui/kit/tab_chain_rules.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Every test starts as the application does, the keys counted as the mouse's: what a test
// draws does not depend on the keys the tests before it pressed.
class KeysByMousePerTest : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo &) override { KeyboardFocus::reset(); }
};

} // namespace

int main(int argc, char **argv)
{
    return runTestMain(argc, argv, [](int &count, char **arguments) {
        auto app = std::make_unique<QApplication>(count, arguments);
        PlainTextLabels::install();
        TabChainRules::install();
        KeyboardFocus::install();
        testing::UnitTest::GetInstance()->listeners().Append(new KeysByMousePerTest);
        return std::unique_ptr<QGuiApplication>(std::move(app));
    });
}
