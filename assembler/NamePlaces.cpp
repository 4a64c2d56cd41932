// Names with their places: where each name the program defines is defined and used.
#include "assembler/Assembler.h"

namespace voklink {

void Assembler::ClearNamePlaces() {
    names_.clear();
    uses_.clear();
    for (auto* entries : {&byteNameEntries_, &wordNameEntries_, &pinNameEntries_})
        entries->fill(-1);
    constantEntries_.fill(-1);
    labelEntries_.fill(-1);
}

int& Assembler::EntryOf(NameKind kind, int slot) {
    switch (kind) {
    case NameKind::ByteRegister:
        return byteNameEntries_[slot];
    case NameKind::WordRegister:
        return wordNameEntries_[slot];
    case NameKind::Pin:
        return pinNameEntries_[slot];
    case NameKind::Constant:
        return constantEntries_[slot];
    case NameKind::Label:
        break;
    }
    return labelEntries_[slot];
}

void Assembler::DefinedAt(NameKind kind, int slot, int number, std::string_view name) {
    if (!inPass_)
        return;
    EntryOf(kind, slot) = static_cast<int>(names_.size());
    names_.push_back({kind, std::string(name), number, SpanOf(name), {}});
}

void Assembler::UsedAt(NameKind kind, int slot, std::string_view text) {
    if (!recordingUses_)
        return;
    // A slot the passes did not fill (a test's table) has no entry.
    if (const int entry = EntryOf(kind, slot); entry >= 0)
        uses_.push_back({entry, SpanOf(text)});
}

// The uses are kept in one list while the code pass runs (it keeps its room from one
// assembly to the next) and handed to their names at the end, each name's list made once.
std::vector<NamePlaces> Assembler::TakeNamePlaces() {
    std::vector<int> counts(names_.size(), 0);
    for (const RecordedUse& use : uses_)
        ++counts[static_cast<std::size_t>(use.entry)];
    for (std::size_t entry = 0; entry < names_.size(); ++entry)
        names_[entry].Uses.reserve(static_cast<std::size_t>(counts[entry]));
    for (const RecordedUse& use : uses_)
        names_[static_cast<std::size_t>(use.entry)].Uses.push_back(use.span);
    uses_.clear();
    std::vector<NamePlaces> names = std::move(names_);
    names_.clear();
    return names;
}

} // namespace voklink
