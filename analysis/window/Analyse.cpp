// Analyse: builds the memory window's controls, arranges them and wires them to the
// MemoryAnalysis core; shows the texts the core writes into at.
#include "analysis/window/Analyse.h"

#include "analysis/AnalyseWindowProxy.h"
#include "analysis/MemoryAnalysis.h"
#include "platform/CoreText.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include <initializer_list>

namespace voklink {
namespace {

constexpr double kTextPoints = 12;
constexpr int kTextColumns = 80; // a dump row (76 characters) and the scroll bar
constexpr int kTextLines = 20;   // a page of the disassembler with room to spare
constexpr int kSpacing = 6;

QPushButton* Button(QWidget* parent, const char* name) {
    auto* button = new QPushButton(name, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

Analyse::Analyse(MemoryAnalysis& analysis, QWidget* parent)
    : QWidget(parent, Qt::Window), analysis_(analysis) {
    setObjectName("Analyse");
    setWindowTitle("Analyse");
    // Closing the window ends it; the core lets go of it in the destructor.
    setAttribute(Qt::WA_DeleteOnClose);
    CreateControls();
    ArrangeControls();
    ConnectHandlers();
}

Analyse::~Analyse() {
    lane_.Close();
}

void Analyse::QueueTo(BoardThread& board, std::shared_ptr<AnalyseWindowProxy> proxy) {
    lane_.QueueTo(board, std::move(proxy));
}

void Analyse::CreateControls() {
    // Captions as the control names, except ReadRam, whose caption spells RAM in capitals.
    ReadRam = Button(this, "ReadRam");
    ReadRam->setText("ReadRAM");
    WriteRAM = Button(this, "WriteRAM");
    ReadROM = Button(this, "ReadROM");
    WriteROM = Button(this, "WriteROM");
    reset = Button(this, "reset");
    disass = Button(this, "disass");
    fetch = Button(this, "fetch");
    Stop = Button(this, "Stop");

    at = new QPlainTextEdit(this);
    at->setObjectName("at");
    // The dump's and the disassembler's columns need a fixed pitch.
    QFont font("Courier");
    font.setPointSizeF(kTextPoints);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    at->setFont(font);
    at->setLineWrapMode(QPlainTextEdit::NoWrap);
    at->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    at->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    at->setUndoRedoEnabled(false);
}

void Analyse::ArrangeControls() {
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kSpacing);
    for (QPushButton* button : {ReadRam, WriteRAM, ReadROM, WriteROM, reset, disass, fetch, Stop})
        buttons->addWidget(button);
    buttons->addStretch();

    const QFontMetricsF metrics(at->font());
    at->setMinimumSize(
        static_cast<int>(metrics.horizontalAdvance(QString(kTextColumns, QLatin1Char('0')))),
        static_cast<int>(metrics.lineSpacing() * kTextLines));

    auto* window = new QVBoxLayout(this);
    window->setSpacing(kSpacing);
    window->addLayout(buttons);
    window->addWidget(at, 1);
}

void Analyse::ConnectHandlers() {
    const std::initializer_list<std::pair<QPushButton*, void (MemoryAnalysis::*)()>> handlers = {
        {ReadRam, &MemoryAnalysis::ReadRamClick}, {WriteRAM, &MemoryAnalysis::WriteRamClick},
        {ReadROM, &MemoryAnalysis::ReadRomClick}, {WriteROM, &MemoryAnalysis::WriteRomClick},
        {reset, &MemoryAnalysis::ResetClick},     {disass, &MemoryAnalysis::DisassClick},
        {fetch, &MemoryAnalysis::FetchClick},     {Stop, &MemoryAnalysis::StopClick}};
    for (const auto& [button, handler] : handlers)
        connect(button, &QPushButton::clicked, this, [this, handler = handler] {
            lane_.Do([handler](MemoryAnalysis& analysis) { (analysis.*handler)(); });
        });
}

void Analyse::SetOutputText(const std::string& text) {
    at->setPlainText(DisplayText(text));
}

void Analyse::AppendOutput(const std::string& text) {
    // One insertion at the very end, so an append costs the same however long the text is.
    QTextCursor end(at->document());
    end.movePosition(QTextCursor::End);
    end.insertText(DisplayText(text));
}

std::string Analyse::OutputText() const {
    return ToCore(at->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n")));
}

} // namespace voklink
