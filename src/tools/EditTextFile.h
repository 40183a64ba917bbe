// Reading a text file into the editor's paragraphs and writing them back.
//
// Reading: the file is read through a 32768-byte buffer; CR LF, LF and a lone CR each end a line, and
// each line becomes a paragraph; a line longer than 32767 bytes keeps its first 32767 (never a
// character cut in two). A last line without a line break is a paragraph too; an empty file gives
// no paragraphs. Failures: EInOutError with the platform's error number, EEditorLimit for the edit
// area's limits (and for memory running out).
//
// Writing: each paragraph and a CR LF, through an 8192-byte buffer; the last paragraph only when it
// is not empty. The user's file is never truncated in place: the text goes to a temporary file in
// the same folder, which is flushed to the disk, given the old file's permissions and attributes
// and then renamed over it in one step, so a failure or a kill at any moment leaves the old file or
// the new one. A link is followed: the file it names is replaced and the link stays. A read-only
// file or a folder cannot be written (5), as the platform refuses to truncate them.
#pragma once

#include "EditText.h"

#include <string>
#include <vector>

std::vector<std::string> ReadTextFile(const std::string& winPath);

void WriteTextFile(const std::string& winPath, const TEditText& text);
