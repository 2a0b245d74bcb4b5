#pragma once

// Registers "HomePage": the home window over the entries of the placeholder home until the
// window's layouts exist.
void registerHomePages();
