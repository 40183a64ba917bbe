// The shell file operation over the file layer (FileOpLayer.h).
#include "ShellFileOp.h"

namespace Plat {

TFileOpAnswer TFileOpFixedAnswers::Ask(const TFileOpQuestion& question) {
    asked.push_back(question);
    TFileOpAnswer answer = question.kind == fqFailure ? failure : confirm;
    uint32_t bit = 1u << answer;
    return (question.buttons & bit) ? answer : foaCancel;
}

TFileOpResult ShellFileOperation(const TFileOpRequest&, TFileOpUi&, TFileOpLayer*) {
    TFileOpResult result;
    result.error = kErrNotSupported;
    result.aborted = true;
    result.message = "The file operation is not built yet.";
    return result;
}

WinError WipeFile(const std::string&, int, TFileOpLayer*) {
    return kErrNotSupported;
}

} // namespace Plat
