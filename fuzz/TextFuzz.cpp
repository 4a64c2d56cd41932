// TextFuzz: the Windows-1252 conversions and the moves between editor and source positions
// on any text.
#include "FuzzSupport.h"
#include "editor/LineEnds.h"
#include "platform/CrLfText.h"
#include "platform/Windows1252.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

using voklink::fuzz::Expect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // Windows-1252 to UTF-8 and back gives every byte again; any UTF-8, broken or not,
    // converts to something.
    Expect(voklink::Utf8ToWindows1252(voklink::Windows1252ToUtf8(bytes)) == bytes,
           "Windows-1252 round trip");
    const std::string narrowed = voklink::Utf8ToWindows1252(bytes);
    Expect(narrowed.size() <= bytes.size(), "no more characters than UTF-8 bytes");

    // Editor positions (one '\n' a break) to source positions (CR LF) and back.
    const std::string editor = voklink::SplitLineEnds(bytes).text;
    const std::string source = voklink::EditorTextToSource(editor);
    const std::size_t step = editor.size() / 64 + 1; // about 64 positions, the end included
    for (std::size_t position = 0; position <= editor.size();
         position = position == editor.size() ? position + 1
                                              : std::min(position + step, editor.size())) {
        const std::size_t inSource = voklink::EditorToSourcePosition(editor, position);
        Expect(inSource <= source.size(), "a source position lies inside the source");
        Expect(voklink::SourceToEditorPosition(source, inSource) == position,
               "editor to source and back is the same position");
        if (const auto removed = voklink::DeleteRange(source, {inSource, 0}))
            Expect(removed->start + removed->length <= source.size(),
                   "Delete removes inside the text");
    }
    return 0;
}
