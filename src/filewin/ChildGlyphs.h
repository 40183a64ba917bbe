// The button pictures of the file window, drawn in code (20 by 20, transparent background).
#pragma once

#include <QIcon>

enum class TChildGlyph {
    Info,
    Zip,
    Unzip,
    Copy,
    Move,
    Rename,
    Delete,
    Edit,
    NewDir,
    NormalView,
    EnhancedView,
    TreeView,
    SelectAll,
    Root,
    Parent,
    Help
};
QIcon ChildGlyph(TChildGlyph which);
