// The licence the installer shows and the user must accept before anything is installed.
#pragma once

// The plain text shown read-only in the licence dialog, with "\n" separating its paragraphs. Next
// stays disabled until the accept box is ticked, so the user must accept it before any other step
// runs. Cancel asks the terminate question, and nothing has been installed at that point.
inline constexpr const char* kLicenceText =
    "THISTLEBROOK LICENCE AGREEMENT\n"
    "\n"
    "Please read this agreement before installing Thistlebrook. By accepting it you agree to its "
    "terms; if you do not agree, press Cancel and nothing is installed.\n"
    "\n"
    "1. Use. You may install Thistlebrook on any number of machines that you or your organisation "
    "own or administer, and let the people who use those machines use it.\n"
    "\n"
    "2. Copies. You may copy the delivered set (the installer and its volumes) unchanged, to install "
    "it or to keep it safe. You may not sell it on its own.\n"
    "\n"
    "3. What it protects. Thistlebrook restricts what its users can do inside the file manager. It "
    "does not replace the permissions of the operating system: files that a user's account may read "
    "can be reached by other programs. Set up the machine accordingly.\n"
    "\n"
    "4. Your data. Installing and removing Thistlebrook leaves your own files and, unless you ask "
    "for it when removing, your settings where they are. Keep copies of data you cannot lose.\n"
    "\n"
    "5. No warranty. Thistlebrook is provided as it is, without any warranty, express or implied, "
    "including fitness for a particular purpose. In no event shall its authors be liable for any "
    "damage arising from its use, to the extent the law allows.\n"
    "\n"
    "6. Ending. This agreement ends when you remove Thistlebrook from all your machines; sections 4 "
    "and 5 remain in force.\n";
