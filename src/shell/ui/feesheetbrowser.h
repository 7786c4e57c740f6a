#pragma once
// The file browser of fee-sheet files opened for a fee page of the current document: by the main
// window's 打开 on a fee page and by the "..." beside the project fee-file box.

namespace ostrel {

class MDIForm1;

namespace calc {
class FeeTablePage;
}

// The browser over 费用文件 (a fee summary first in the library's own folder, or in the folder last
// used while that is the library's); OK applies the previewed sheet to the page, and a fee summary
// applied names itself in the project fee-file box.
void openFeeSheet(MDIForm1& w, calc::FeeTablePage& fees);

}  // namespace ostrel
