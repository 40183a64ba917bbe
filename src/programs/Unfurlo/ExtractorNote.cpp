// An ELF note that marks this program, and every self-extracting archive made from it, among its
// first bytes: the desktop's MIME database (the package's thistlebrook.xml) recognises a
// self-extractor by the text "Thistlebrook self-extractor" in the first 4096 bytes of an ELF file.
// A note survives stripping, and the linker places it with the other notes after the headers.
asm(R"(
    .pushsection .note.thistlebrook.extractor, "a", @note
    .balign 4
    .long 2f - 1f
    .long 4f - 3f
    .long 1
1:  .asciz "Thistlebrook"
2:  .balign 4
3:  .asciz "Thistlebrook self-extractor"
4:  .balign 4
    .popsection
)");
