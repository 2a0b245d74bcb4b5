#pragma once

// Tab stops only where the user sees one. Once installed, a scroll area that carries widgets
// (`QScrollArea`) and a chart view are taken out of the Tab chain when they are first polished:
// neither draws a mark while it holds the keys, so a Tab on them seemed to go nowhere (the phone
// home took three presses before its first visible stop). The controls inside a scroll area keep
// their stops, and the area scrolls to the one that gets the keys. A view whose code chose a
// focus policy of its own before it was first shown keeps it (only the toolkit's default,
// `Qt::StrongFocus`, is replaced; a click no longer focuses these views either).
namespace TabChainRules {

// Installs the rule on the application (once; later calls do nothing). The application shell and
// the tests' main call it right after the application object is made.
void install();

} // namespace TabChainRules
