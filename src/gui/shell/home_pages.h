#pragma once

// Registers "HomePage": the home window with the layouts of the window's width (side menu and
// right-hand content, or the phone home with its drawer), and "AssetListPage", the side menu's
// accounts page.
void registerHomePages();
