#pragma once

#include <QTextFormat>
#include <QTextListFormat>

// How the text fields' QTextDocument stands for the rich text of the category file. The RTF
// reader and writer use the same conventions, so formatting done here is stored as the
// commands mean it.
namespace lc::workspace {

// Protected text: bool true on a QTextCharFormat; absent means not protected.
inline constexpr int kProtectedProperty = QTextFormat::UserProperty + 0x4c01;

// Paragraph lengths (leftMargin = \li, textIndent = \fi, rightMargin = \ri) are document units
// of 1/96 inch; one unit is 15 twips.
inline constexpr double kTwipsPerUnit = 15.0;

// A bulleted paragraph belongs to a QTextList of this style.
inline constexpr QTextListFormat::Style kBulletListStyle = QTextListFormat::ListDisc;

} // namespace lc::workspace
