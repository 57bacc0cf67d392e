#pragma once

// What a window's modal showing returns, and what a button sets on its window when it is
// pressed. mrNone means that there is no result yet: a showing starts by setting it and runs
// until the result is another. mrCancel ends a showing that the window's close box, Alt+F4 or
// the program's end cut short. A stored description gives a button its result as a number,
// and a number with no name here is a result all the same.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };
