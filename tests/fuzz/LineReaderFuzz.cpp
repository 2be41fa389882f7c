// Any bytes, read by both line rules: values stay short and free of line ends,
// lines written back unchanged are the bytes read, and changed ones read back
// as they are.

#include "FuzzCheck.h"
#include "platform/files/TextFile.h"
#include "support/Bytes.h"

#include <string_view>
#include <vector>

namespace {

// The line rules the plain way, one byte at a time, as the reference.
std::vector<std::string> ReferenceLines(std::string_view bytes, bool ctrlZEnds) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::string line;
        while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n' &&
               !(ctrlZEnds && bytes[i] == '\x1A'))
            line.push_back(bytes[i++]);
        if (i < bytes.size()) {
            const bool cr = bytes[i++] == '\r';
            if (cr && i < bytes.size() && bytes[i] == '\n')
                ++i;
        }
        lines.push_back(line.substr(0, 255));
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    for (const CtrlZ ctrlZ : {CtrlZ::IsText, CtrlZ::EndsLine}) {
        const auto lines = ReadAllLines(BytesOf(bytes), ctrlZ);
        const auto reference = ReferenceLines(bytes, ctrlZ == CtrlZ::EndsLine);
        Require(lines.size() == reference.size(), "line count differs from the reference");
        for (std::size_t i = 0; i < lines.size(); ++i) {
            RequireStoredValue(lines[i], ctrlZ == CtrlZ::EndsLine);
            Require(lines[i] == reference[i], "line differs from the reference");
        }
        // Lines written back unchanged are the bytes read, with CR LF after a
        // last line that had no line end.
        const std::string written = JoinLines(lines);
        const bool lastEnded = bytes.empty() || bytes.back() == '\r' || bytes.back() == '\n' ||
                               (ctrlZ == CtrlZ::EndsLine && bytes.back() == '\x1A');
        Require(written == std::string(bytes) + (lastEnded ? "" : "\r\n"), "unchanged lines written back differently");
        Require(ReadAllLines(BytesOf(written), ctrlZ) == lines, "written lines read back differently");
        LineTable changed = lines;
        if (!changed.empty() && size % 2 == 1)
            changed.Erase(changed.size() / 2);
        changed.Append("neu");
        Require(ReadAllLines(BytesOf(JoinLines(changed)), ctrlZ) == changed, "changed lines read back differently");

        LineReader reader(bytes, ctrlZ);
        for (std::size_t i = 0; i < lines.size(); ++i)
            Require(reader.ReadLine() == lines.Line(i), "reader and ReadAllLines disagree");
        Require(reader.ReadLine().empty(), "a line past the end is not empty");
    }
    return 0;
}
