#pragma once

// Registers the labs page ("LabsPage", the link target "open_lab").
void registerLabsPages();
