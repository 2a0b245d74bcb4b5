#pragma once

// Registers the bill editor as "SubmitBillPage" (replacing the shell's placeholder): its
// arguments' "initType" (1 for an income; absent for an expense) is the type it opens with.
void registerBillPages();
