// deb: builds the debugger window's controls, arranges them and wires them to the Debugger.
#include "debugger/window/deb.h"

#include "debugger/Debugger.h"
#include "debugger/DebuggerWindowProxy.h"
#include "platform/CoreText.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace voklink {
namespace {

constexpr int kMonitorIntervalMs = 3;
constexpr double kFontPoints = 9.75;
// Register rows are 81 characters. Lines of regs break after that many whatever the font size,
// so the word rows, which come without line breaks, stand one under the other.
constexpr int kRegisterRowLength = 81;
constexpr int kRegisterColumns = 82; // the box: a row and a column of air
constexpr int kRegisterRows = 8;     // seven history rows and a little air
constexpr int kStackLines = 16;
constexpr int kEchoColumns = 26;
constexpr int kListingColumns = 40;
constexpr int kStackColumns = 5; // marker, two digits, room for the caret
constexpr int kSpacing = 6;
// chg shows this many characters whatever the names in its list; the list is as wide as
// its longest name.
constexpr int kChooserColumns = 12;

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

// The height of one line as a text box lays it out in this font. A font's own line spacing
// can be less than that: with a negative leading, lines stand ascent plus descent apart.
double LaidOutLineHeight(const QFont& font) {
    QTextDocument sample;
    sample.setDefaultFont(font);
    sample.setDocumentLayout(new QPlainTextDocumentLayout(&sample));
    sample.setPlainText(QStringLiteral(">0A"));
    const double laidOut = sample.documentLayout()->blockBoundingRect(sample.firstBlock()).height();
    return std::max(laidOut, QFontMetricsF(font).lineSpacing());
}

// Outer size of a text box whose text area holds columns × lines of its font.
QSize BoxSizeFor(const QAbstractScrollArea* box, const QTextDocument* document, int columns,
                 int lines) {
    const QFontMetricsF metrics(document->defaultFont());
    const double margin = document->documentMargin();
    const int frame = box->frameWidth();
    // Laid-out lines stand whole pixels apart.
    const double lineHeight = std::ceil(LaidOutLineHeight(document->defaultFont()));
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
    setWindowTitle(kTitle);
    // Closing the window ends it, its timer with it.
    setAttribute(Qt::WA_DeleteOnClose);
    CreateControls();
    ArrangeControls();
    ConnectHandlers();
}

deb::~deb() {
    // A window that was polling hands the polling on to the window addressed after it, so a
    // running program stays in view.
    const bool polling = T1->isActive();
    lane_.Close();
    if (polling)
        lane_.Do([](Debugger& debugger) {
            if (debugger.Window() != nullptr)
                debugger.Window()->StartMonitor();
        });
}

void deb::QueueTo(BoardThread& board, std::shared_ptr<DebuggerWindowProxy> proxy) {
    lane_.QueueTo(board, std::move(proxy));
}

void deb::StopPolling() {
    StopMonitor();
    if (lane_.Queued())
        lane_.DoWithWindow([](Debugger&, RunWindow& drawn) { drawn.StopMonitor(); });
}

void deb::CreateControls() {
    step = Button(this, "step", "step");
    CreateStepBackControls();
    run = Button(this, "run", "run");
    CreateBreakpointControls();
    CreateDebugKeys();
    CreateTimelineControl();
    b1_option = Option(this, "b1_option", "Byte 0");
    b2_option = Option(this, "b2_option", "Byte 10");
    w1_option = Option(this, "w1_option", "Word 0");
    w2_option = Option(this, "w2_option", "Word 10");
    Hyperdeb = Option(this, "Hyperdeb", "Symboldeb");
    // The view shown before any choice is Byte 0: its option is checked from the start.
    b1_option->setChecked(true);

    chg = new QComboBox(this);
    chg->setObjectName("chg");
    chg->setEditable(true);
    // Typing in the box changes nothing in the list.
    chg->setInsertPolicy(QComboBox::NoInsert);
    chg->setEditText("B00");
    chg->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    chg->setMinimumContentsLength(kChooserColumns);

    header = new QLabel(this);
    header->setObjectName("header");
    header->setTextFormat(Qt::PlainText);
    header->setFrameStyle(QFrame::Box | QFrame::Plain);
    header->setLineWidth(1);
    header->setBackgroundRole(QPalette::Window);
    header->setAutoFillBackground(true);

    waitingLine = new QLabel(this);
    waitingLine->setObjectName("waitingLine");
    waitingLine->setTextFormat(Qt::PlainText);
    waitingLine->hide();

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
    FollowRegisterFont();

    num = new QGroupBox(this);
    num->setObjectName("num");
    hex = Option(num, "hex", "hex");
    dec = Option(num, "dec", "dec");
    bin = Option(num, "bin", "bin");
    hex->setChecked(true);

    echo = TextBox(this, "echo", true, false);
    // A long output line stays one line; the box scrolls sideways to it.
    echo->setLineWrapMode(QPlainTextEdit::NoWrap);
    echo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    dt = TextBox(this, "dt", true, true);
    // The selected line shows as selected while the user is in another control.
    QPalette listingColours = dt->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        listingColours.setBrush(QPalette::Inactive, role,
                                listingColours.brush(QPalette::Active, role));
    dt->setPalette(listingColours);
    stk = TextBox(this, "stk", false, false);

    T1 = new QTimer(this);
    T1->setObjectName("T1");
    T1->setInterval(kMonitorIntervalMs);
    T1->setTimerType(Qt::PreciseTimer);

    redrawPause = new QTimer(this);
    redrawPause->setObjectName("redrawPause");
    redrawPause->setSingleShot(true);
    redrawPause->setInterval(kRedrawPauseMs);
}

// The header's columns stand over those of the register rows only in the very same font.
void deb::FollowRegisterFont() {
    header->setFont(regs->font());
}

void deb::ArrangeControls() {
    auto* topRow = new QHBoxLayout;
    topRow->setSpacing(kSpacing);
    for (QWidget* control :
         std::initializer_list<QWidget*>{step, stepBack, run, stop, b1_option, b2_option, w1_option,
                                         w2_option, Hyperdeb, chg, timeline})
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
    window->addWidget(waitingLine);
    window->addWidget(stepBackNote);
    // A fixed border: the window keeps the size its controls need.
    window->setSizeConstraint(QLayout::SetFixedSize);
}

void deb::ConnectHandlers() {
    connect(run, &QPushButton::clicked, this,
            [this] { lane_.Do([](Debugger& debugger) { debugger.RunProgram(); }); });
    connect(step, &QPushButton::clicked, this,
            [this] { DoForUser([](Debugger& debugger) { debugger.StepProgram(); }); });
    // An option reacts to being checked, by a click, the keyboard or an accessibility tool.
    const std::pair<QRadioButton*, RegisterView> views[] = {{b1_option, RegisterView::Byte0},
                                                            {b2_option, RegisterView::Byte10},
                                                            {w1_option, RegisterView::Word0},
                                                            {w2_option, RegisterView::Word10},
                                                            {Hyperdeb, RegisterView::Symbols}};
    for (const auto& [option, view] : views)
        connect(option, &QRadioButton::toggled, this, [this, view = view](bool checked) {
            if (checked)
                DoForUser([view](Debugger& debugger) { debugger.ChooseRegisterView(view); });
        });
    const std::pair<QRadioButton*, OutputBase> bases[] = {
        {hex, OutputBase::Hexadecimal}, {dec, OutputBase::Decimal}, {bin, OutputBase::Binary}};
    for (const auto& [option, base] : bases)
        connect(option, &QRadioButton::toggled, this, [this, base = base](bool checked) {
            if (checked)
                lane_.Do([base](Debugger& debugger) { debugger.ChooseNumberBase(base); });
        });
    connect(chg, &QComboBox::activated, this, &deb::ChooseRegisterFromList);
    connect(chg->lineEdit(), &QLineEdit::returnPressed, this, &deb::ChooseRegisterByTyping);
    connect(T1, &QTimer::timeout, this,
            [this] { lane_.Tick([](Debugger& debugger) { debugger.MonitorTick(); }); });
    connect(redrawPause, &QTimer::timeout, this, &deb::EndRedrawPause);
    ConnectBreakpointHandlers();
    ConnectDebugKeys();
    ConnectStepBack();
}

void deb::ChooseRegisterFromList() {
    lane_.Do(
        [text = ToCore(chg->currentText())](Debugger& debugger) { debugger.ChangeRegister(text); });
}

// Enter in chg's box: a name of the list has been taken as the list's choice; any other
// text, empty or unknown, gets the debugger's answer.
void deb::ChooseRegisterByTyping() {
    if (chg->findText(chg->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        lane_.Do([text = ToCore(chg->currentText())](Debugger& debugger) {
            debugger.ChangeRegister(text);
        });
}

// What the user does is drawn at once: it ends the pause that runs and starts none, so the
// next dump is drawn at once too.
void deb::DrawForUser(const std::function<void()>& command) {
    redrawPause->stop();
    redrawPending_ = false;
    drawingForUser_ = true;
    command();
    drawingForUser_ = false;
}

void deb::DoForUser(std::function<void(Debugger&)> command) {
    if (lane_.Queued()) {
        // The window shows each state the board thread hands it as it comes; what the user
        // does is drawn there without waiting for a redraw pause.
        lane_.DoWithWindow([command = std::move(command)](Debugger& debugger, RunWindow& drawn) {
            drawn.DrawNextAtOnce();
            command(debugger);
        });
        return;
    }
    DrawForUser([this, &command] { command(debugger_); });
}

bool deb::DrawsNow() {
    if (!isVisible() || drawingForUser_)
        return true; // also the first drawing of a Run, before the window shows
    if (redrawPause->isActive()) {
        redrawPending_ = true;
        return false;
    }
    redrawPause->start();
    return true;
}

void deb::RedrawLater() {
    redrawPending_ = true;
    if (!redrawPause->isActive())
        redrawPause->start();
}

// The redraw put off during the pause shows the state as it is now, in the window the
// debugger still addresses.
void deb::EndRedrawPause() {
    if (!std::exchange(redrawPending_, false))
        return;
    lane_.DoWithWindow([](Debugger& debugger, RunWindow& drawn) {
        if (debugger.Window() != &drawn)
            return;
        drawn.DrawNextAtOnce();
        debugger.RefreshDebugView();
    });
}

void deb::FillRegisterChooser(const std::vector<std::string>& entries) {
    const QString text = chg->currentText();
    const QFontMetrics metrics(chg->view()->font());
    int widest = 0;
    for (const std::string& entry : entries) {
        const QString name = FromCore(entry);
        chg->addItem(name);
        widest = std::max(widest, metrics.horizontalAdvance(name));
    }
    chg->setEditText(text);
    // The list opens as wide as its longest name; the box keeps its width.
    chg->view()->setMinimumWidth(widest + chg->view()->verticalScrollBar()->sizeHint().width() +
                                 4 * chg->view()->frameWidth() + 2 * kSpacing);
}

} // namespace voklink
