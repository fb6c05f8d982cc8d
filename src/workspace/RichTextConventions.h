#pragma once

#include "richtext/RichText.h"

#include <QTextListFormat>

// How the text fields' QTextDocument stands for the rich text of the category file, as the
// formatting commands need it. The RTF reader and writer define these conventions.
namespace lc::workspace {

// Protected text: bool true on a QTextCharFormat; absent means not protected.
inline constexpr int kProtectedProperty = richtext::ProtectedProperty;

// Paragraph lengths (leftMargin = \li, textIndent = \fi, rightMargin = \ri) are document units
// of 1/96 inch; one unit is 15 twips.
inline constexpr double kTwipsPerUnit = richtext::TwipsPerUnit;

// A bulleted paragraph belongs to a QTextList of this style.
inline constexpr QTextListFormat::Style kBulletListStyle = QTextListFormat::ListDisc;

} // namespace lc::workspace
