#pragma once
// The row pictures of the estimate sheets, drawn in code: 1 a green bent arrow, 2 a blue bent
// arrow, 4 a book, 6 a page of text (the numbers a sheet gives its rows by depth).

#include <QPixmap>

namespace ostrel {

class GridView;

// The picture of that number, a null pixmap for any other number.
QPixmap rowPicture(int number);
// Gives the view every row picture.
void setRowPictures(GridView& view);

}  // namespace ostrel
