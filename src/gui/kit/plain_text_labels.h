#pragma once

// Labels show their text as it stands. A label left to Qt's own guess (`Qt::AutoText`) renders
// any text that looks like markup ("<b>x</b>", "<img src=y>") as rich text, so a name, remark or
// file name typed by someone shows wrongly or loads what it names. Once installed, every label is
// made plain text when it is first polished, unless its code chose rich text before (the labels
// that show links or coloured runs set `Qt::RichText` and escape what they put in).
namespace PlainTextLabels {

// Installs the rule on the application (once; later calls do nothing). The application shell and
// the tests' main call it right after the application object is made.
void install();

} // namespace PlainTextLabels
