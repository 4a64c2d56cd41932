// deb: builds the debugger window's controls, arranges them and wires them to the Debugger.
#include "debugger/window/deb.h"

#include "debugger/Debugger.h"
#include "editor/CoreText.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace voklink {
namespace {

constexpr int kMonitorIntervalMs = 3;
constexpr double kFontPoints = 9.75;
// Register rows are 81 characters. Lines of regs break after that many whatever the font size,
// so the word rows, which come without line breaks, stand one under the other.
constexpr int kRegisterRowLength = 81;
constexpr int kRegisterColumns = 82; // the box: a row and a column of air
constexpr int kRegisterRows = 8;     // seven history rows and a little air
constexpr int kListingLines = 15;
constexpr int kStackLines = 16;
constexpr int kEchoColumns = 26;
constexpr int kListingColumns = 40;
constexpr int kStackColumns = 5; // marker, two digits, room for the caret
constexpr int kSpacing = 6;

QFont ButtonFont() {
    QFont font("MS Sans Serif");
    font.setPointSizeF(kFontPoints);
    font.setBold(true);
    return font;
}

QFont FixedPitchFont(const char* family) {
    QFont font(family);
    font.setPointSizeF(kFontPoints);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QRadioButton* Option(QWidget* parent, const char* name, const char* caption) {
    auto* option = new QRadioButton(caption, parent);
    option->setObjectName(name);
    return option;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFont(ButtonFont());
    return button;
}

// A read-only multi-line text box in Courier; the user can still select and copy.
QPlainTextEdit* TextBox(QWidget* parent, const char* name, bool vertical, bool horizontal) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setFont(FixedPitchFont("Courier"));
    box->setReadOnly(true);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setUndoRedoEnabled(false);
    box->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A horizontal scroll bar means long lines run on; without it they wrap at the edge.
    box->setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    return box;
}

// Outer size of a text box whose text area holds columns × lines of its font.
QSize BoxSizeFor(const QAbstractScrollArea* box, const QTextDocument* document, int columns,
                 int lines) {
    const QFontMetricsF metrics(document->defaultFont());
    const double margin = document->documentMargin();
    const int frame = box->frameWidth();
    // Laid-out lines stand whole pixels apart.
    const double lineHeight = std::ceil(metrics.lineSpacing());
    double width = metrics.horizontalAdvance(QString(columns, QLatin1Char('0'))) + 2 * margin;
    double height = lineHeight * lines + 2 * margin;
    if (box->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        width += box->verticalScrollBar()->sizeHint().width();
    if (box->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        height += box->horizontalScrollBar()->sizeHint().height();
    return {static_cast<int>(std::ceil(width)) + 2 * frame,
            static_cast<int>(std::ceil(height)) + 2 * frame};
}

QSize BoxSizeFor(const QPlainTextEdit* box, int columns, int lines) {
    return BoxSizeFor(box, box->document(), columns, lines);
}

} // namespace

deb::deb(Debugger& debugger, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      debugger_(debugger) {
    setObjectName("deb");
    setWindowTitle("debug");
    // Closing the window ends it, its timer with it.
    setAttribute(Qt::WA_DeleteOnClose);
    CreateControls();
    ArrangeControls();
    ConnectHandlers();
}

deb::~deb() {
    debugger_.DetachWindow(this);
}

void deb::CreateControls() {
    step = Button(this, "step", "step");
    run = Button(this, "run", "run");
    CreateBreakpointControls();
    b1_option = Option(this, "b1_option", "Byte 0");
    b2_option = Option(this, "b2_option", "Byte 10");
    w1_option = Option(this, "w1_option", "Word 0");
    w2_option = Option(this, "w2_option", "Word 10");
    Hyperdeb = Option(this, "Hyperdeb", "Symboldeb");

    chg = new QComboBox(this);
    chg->setObjectName("chg");
    chg->setEditable(true);
    // Typing in the box changes nothing in the list.
    chg->setInsertPolicy(QComboBox::NoInsert);
    chg->setEditText("B00");

    header = new QLabel(this);
    header->setObjectName("header");
    header->setTextFormat(Qt::PlainText);
    header->setFont(FixedPitchFont("Courier New"));
    header->setFrameStyle(QFrame::Box | QFrame::Plain);
    header->setLineWidth(1);
    header->setBackgroundRole(QPalette::Window);
    header->setAutoFillBackground(true);

    regs = new QTextEdit(this);
    regs->setObjectName("regs");
    regs->setFont(FixedPitchFont("Courier"));
    regs->setReadOnly(true);
    regs->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    regs->setUndoRedoEnabled(false);
    regs->setAcceptRichText(false);
    regs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    regs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    regs->setLineWrapMode(QTextEdit::FixedColumnWidth);
    regs->setLineWrapColumnOrWidth(kRegisterRowLength);

    num = new QGroupBox(this);
    num->setObjectName("num");
    hex = Option(num, "hex", "hex");
    dec = Option(num, "dec", "dec");
    bin = Option(num, "bin", "bin");
    hex->setChecked(true);

    echo = TextBox(this, "echo", true, false);
    dt = TextBox(this, "dt", true, true);
    stk = TextBox(this, "stk", false, false);

    T1 = new QTimer(this);
    T1->setObjectName("T1");
    T1->setInterval(kMonitorIntervalMs);
    T1->setTimerType(Qt::PreciseTimer);
}

void deb::ArrangeControls() {
    auto* topRow = new QHBoxLayout;
    topRow->setSpacing(kSpacing);
    for (QWidget* control : std::initializer_list<QWidget*>{step, run, stop, b1_option, b2_option,
                                                            w1_option, w2_option, Hyperdeb, chg})
        topRow->addWidget(control);
    topRow->addStretch();

    auto* bases = new QHBoxLayout(num);
    bases->addWidget(hex);
    bases->addWidget(dec);
    bases->addWidget(bin);

    // The header's columns stand over those of the register rows.
    header->setIndent(regs->frameWidth() + static_cast<int>(regs->document()->documentMargin()) -
                      header->frameWidth());

    const QSize registers = BoxSizeFor(regs, regs->document(), kRegisterColumns, kRegisterRows);
    regs->setMinimumWidth(registers.width());
    regs->setFixedHeight(registers.height());

    // dt and stk stand side by side at one height: 15 listing lines with the scroll bar
    // under them, and the 16 stack lines without one.
    const QSize listing = BoxSizeFor(dt, kListingColumns, kListingLines);
    const QSize stack = BoxSizeFor(stk, kStackColumns, kStackLines);
    const int lowerHeight = std::max(listing.height(), stack.height());
    dt->setMinimumWidth(listing.width());
    dt->setFixedHeight(lowerHeight);
    stk->setFixedSize(stack.width(), lowerHeight);
    echo->setFixedWidth(BoxSizeFor(echo, kEchoColumns, 1).width());
    echo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    num->setFixedWidth(echo->width());

    auto* lower = new QGridLayout;
    lower->setSpacing(kSpacing);
    lower->addWidget(num, 0, 0);
    lower->addWidget(echo, 1, 0);
    lower->addWidget(dt, 0, 1, 2, 1);
    lower->addWidget(stk, 0, 2, 2, 1);
    lower->setColumnStretch(1, 1);
    lower->setRowStretch(1, 1);

    auto* window = new QVBoxLayout(this);
    window->setSpacing(kSpacing);
    window->addLayout(topRow);
    window->addWidget(header);
    window->addWidget(regs);
    window->addLayout(lower);
    // A fixed border: the window keeps the size its controls need.
    window->setSizeConstraint(QLayout::SetFixedSize);
}

void deb::ConnectHandlers() {
    connect(run, &QPushButton::clicked, this, [this] { debugger_.RunProgram(); });
    connect(step, &QPushButton::clicked, this, [this] { debugger_.StepProgram(); });
    const QRadioButton* views[] = {b1_option, b2_option, w1_option, w2_option, Hyperdeb};
    for (int mode = 1; mode <= 5; ++mode)
        connect(views[mode - 1], &QRadioButton::clicked, this,
                [this, mode] { debugger_.ChooseRegisterView(mode); });
    const QRadioButton* bases[] = {hex, dec, bin};
    for (int base = 1; base <= 3; ++base)
        connect(bases[base - 1], &QRadioButton::clicked, this,
                [this, base] { debugger_.ChooseNumberBase(base); });
    connect(chg, &QComboBox::activated, this, &deb::ChooseRegisterFromList);
    connect(T1, &QTimer::timeout, this, [this] { debugger_.MonitorTick(); });
    ConnectBreakpointHandlers();
}

void deb::ChooseRegisterFromList() {
    debugger_.ChangeRegister(ToCore(chg->currentText()));
}

void deb::FillRegisterChooser(const std::vector<std::string>& entries) {
    const QString text = chg->currentText();
    for (const std::string& entry : entries)
        chg->addItem(FromCore(entry));
    chg->setEditText(text);
}

} // namespace voklink
