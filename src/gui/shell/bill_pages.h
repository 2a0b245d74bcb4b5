#pragma once

// Registers the bill editor as "SubmitBillPage" (replacing the shell's placeholder): its
// arguments' "initType" (1 for an income; absent for an expense) is the type it opens with, and
// "editBill" (a Bill) with "isCopy" opens it to edit or copy that bill. Registers the refund
// page as "RefundPage": "bill" is the bill to refund, or with "isEdit" the refund to edit.
void registerBillPages();
