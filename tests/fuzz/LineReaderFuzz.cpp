// Any bytes, read by both line rules: values stay short and free of line ends,
// and writing the lines back reads as the same lines.

#include "FuzzCheck.h"
#include "platform/TextFile.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    for (const CtrlZ ctrlZ : {CtrlZ::IsText, CtrlZ::EndsLine}) {
        const auto lines = ReadAllLines(std::string(bytes), ctrlZ);
        for (std::size_t i = 0; i < lines.size(); ++i)
            RequireStoredValue(lines[i], ctrlZ == CtrlZ::EndsLine);
        Require(ReadAllLines(JoinLines(lines), ctrlZ) == lines, "written lines read back differently");

        LineReader reader(bytes, ctrlZ);
        for (std::size_t i = 0; i < lines.size(); ++i)
            Require(reader.ReadLine() == lines.Line(i), "reader and ReadAllLines disagree");
        Require(reader.AtEnd() && reader.ReadLine().empty(), "a line past the end is not empty");
    }
    return 0;
}
