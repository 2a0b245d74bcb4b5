#pragma once

// The shell registers the pages of the bill search: "SearchPage" (no arguments).
void registerSearchPages();
