// The editor's toolbar as the application builds it: ten entries in their order, each button
// a 16 x 16 picture with its key as tooltip, and a click dispatched by the key.
#include "ApplicationFixture.h"

#include <QImage>
#include <QToolButton>

namespace voklink::testing {
namespace {

class ToolbarTest : public ApplicationFixture {};

// A picture that shows something: not every pixel is transparent.
bool HasInk(const QIcon& icon) {
    const QImage image = icon.pixmap(16, 16).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

TEST_F(ToolbarTest, TenEntriesWithTheirKeysTooltipsAndPictures) {
    const QString expected[] = {"Neu",          "Speichern", QString::fromUtf8("Öffnen"),   "",
                                "Ausschneiden", "Kopieren",  QString::fromUtf8("Einfügen"), "",
                                "Analyse",      "Run"};
    const QString pictures[] = {"New",  "Save",  "Open", "",        "Cut",
                                "Copy", "Paste", "",     "Analyse", "Run"};
    const QList<QAction*> entries = Editor().Toolbar1->actions();
    ASSERT_EQ(entries.size(), 10);
    EXPECT_EQ(Editor().Toolbar1->iconSize(), QSize(16, 16));
    for (int i = 0; i < 10; ++i) {
        QAction* entry = entries[i];
        if (expected[i].isEmpty()) {
            EXPECT_TRUE(entry->isSeparator()) << i;
            continue;
        }
        EXPECT_EQ(entry->data().toString(), expected[i]) << i;
        EXPECT_EQ(entry->toolTip(), expected[i]) << i;
        EXPECT_EQ(entry->objectName(), "Toolbar1_" + pictures[i]) << i;
        EXPECT_TRUE(HasInk(Editor().imlToolbarIcons.value(pictures[i])))
            << pictures[i].toStdString();
        // A picture and no caption.
        auto* button = qobject_cast<QToolButton*>(Editor().Toolbar1->widgetForAction(entry));
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << i;
    }
    EXPECT_EQ(Editor().imlToolbarIcons.size(), 8);
}

TEST_F(ToolbarTest, AClickRunsTheCommandOfItsKey) {
    Type("mov B1, 2\nEND\n");
    Click("Analyse");
    EXPECT_EQ(Editor().findChildren<Analyse*>().size(), 1);
    EXPECT_TRUE(DebuggerWindows().isEmpty());
    Click("Run");
    EXPECT_EQ(DebuggerWindows().size(), 1);
    EXPECT_EQ(Editor().findChildren<Analyse*>().size(), 1);
    Click("New");
    EXPECT_EQ(Editor().src_code->toPlainText(), "");
    EXPECT_TRUE(Texts().empty()) << Texts().front();
}

} // namespace
} // namespace voklink::testing
