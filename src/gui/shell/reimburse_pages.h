#pragma once

// The shell registers the pages of the reimbursement feature: "BxManagePage" (its integer
// argument "index" is accepted and not read) and "BaoxiaoPackDetailPage" (argument "pack", the
// pack bill).
void registerReimbursePages();
