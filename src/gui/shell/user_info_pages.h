#pragma once

// Registers the sign-in page ("LoginPage"), opened by the sign-in prompts, the side menu's
// header while nobody is signed in, the token-refresh screen and the start page's bar.
void registerUserInfoPages();
