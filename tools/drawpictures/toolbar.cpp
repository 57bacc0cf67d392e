/*
 * Paints the whole strip into one IndexedImage and returns it. drawToolBar fills the bar with
 * light grey, draws the bar's own edge, then walks a table of groups, handing each glyph to the
 * raised or the pressed button routine, and adds the zoom box last. The button routines draw only
 * edges and a picture, so the grey of the fill is what shows as the button's face. Positions are
 * fixed pixel numbers that must agree with one another, and a pixel that lands outside the strip
 * makes the drawing throw.
 */
#include "palette.h"
#include "pictures.h"

#include <array>
#include <initializer_list>
#include <string_view>

// The strip imitates a raised, docked tool bar of a spreadsheet: groups of 24 x 22 buttons
// with 6 pixels between groups, one button held down, and a zoom box.

namespace {

using namespace StandardColour;

// The last group starts at 589 and its two buttons end at column 636, which leaves columns 637 to
// 644 as the right margin. The last of these carries the bar's dark edge.
constexpr int kWidth = 645;
constexpr int kHeight = 29;
constexpr int kButtonTop = 4;
// The bottom row belongs to the button, so its height is 25 - 4 + 1 = 22.
constexpr int kButtonBottom = 25;
constexpr int kButtonWidth = 24;

using Glyph = std::initializer_list<std::string_view>;

// Each glyph is 16 x 16, placed 4 pixels in from the button's left edge and 2 below its top.
const Glyph kNewGlyph = {
    "................",
    "................",
    "...kkkkkkk......",
    "...kwwwwwkk.....",
    "...kwwwwwkwk....",
    "...kwwwwwkwwk...",
    "...kwwwwwkkkkk..",
    "...kwwwwwwwwwk..",
    "...kwwwwwwwwwk..",
    "...kwwwwwwwwwk..",
    "...kwwwwwwwwwk..",
    "...kwwwwwwwwwk..",
    "...kwwwwwwwwwk..",
    "...kwwwwwwwwwk..",
    "...kwwwwwwwwwk..",
    "...kkkkkkkkkkk..",
};

// Nothing checks the size of a glyph. A missing comma would make the compiler join two rows into
// one of 32 letters, which stamp would paint straight across the next button.
const Glyph kOpenGlyph = {
    "................",
    "................",
    "................",
    "..kkkk..........",
    ".kyyyyk.........",
    ".kyyyyykkkkkkk..",
    ".kyyyyyyyyyyyk..",
    ".kyyyyyyyyyyyk..",
    ".kyyykkkkkkkkkkk",
    ".kyykwwwwwwwwwwk",
    ".kyykyyyyyyyyyok",
    ".kykwyyyyyyyyok.",
    ".kykyyyyyyyyyok.",
    ".kkwyyyyyyyyok..",
    ".kkyyyyyyyyyok..",
    ".kkkkkkkkkkkkk..",
};

// The light grey parts are written as s although a dot would look the same on a grey button: s is
// painted, while a dot shows whatever lies beneath.
const Glyph kSaveGlyph = {
    "................",
    "................",
    ".kkkkkkkkkkkkkk.",
    ".knkwwwwwwwwknk.",
    ".knkwwwwwwwwkkk.",
    ".knkwwwwwwwwknk.",
    ".knkwwwwwwwwknk.",
    ".knkwwwwwwwwknk.",
    ".knnkkkkkkkknnk.",
    ".knnnnnnnnnnnnk.",
    ".knnsssssssnnnk.",
    ".knnssnnsssnnnk.",
    ".knnssnnsssnnnk.",
    ".knnssnnsssnnnk.",
    "..kkkkkkkkkkkkk.",
    "................",
};

const Glyph kPrintGlyph = {
    "................",
    "................",
    "....kkkkkkkk....",
    "....kwwwwwwk....",
    "....kwkkkkwk....",
    "....kwwwwwwk....",
    "..kkkkkkkkkkkk..",
    ".kwwwwwwwwwwwgk.",
    ".kwssssssssssgk.",
    ".kwssssssslesgk.",
    ".kgggggggggggggk",
    ".kkkkkkkkkkkkkkk",
    "..kwkkkkkkkkwk..",
    "..kwwwwwwwwwwk..",
    "..kkkkkkkkkkkk..",
    "................",
};

const Glyph kPreviewGlyph = {
    "kkkkkkkk........",
    "kwwwwwwkk.......",
    "kwkkkkwkwk......",
    "kwwwwwwkkkk.....",
    "kwkkkkkkwwk.....",
    "kwwwwwwkkkk.....",
    "kwkkwwkwwak.....",
    "kwwwwkwwwwak....",
    "kwkkkkwwwwwk....",
    "kwwwwkwwwwwk....",
    "kwkkkwkwwwkk....",
    "kwwwwwwkkkkkk...",
    "kkkkkkkkkkk.kk..",
    ".............kk.",
    "..............kk",
    "................",
};

const Glyph kSpellingGlyph = {
    "................",
    "..k...kkk...kk..",
    ".k.k..k..k.k..k.",
    ".k.k..kkk..k....",
    "kkkkk.k..k.k....",
    "k...k.k..k.k..k.",
    "k...k.kkk...kk..",
    "................",
    "............bb..",
    "...........bb...",
    "..bb......bb....",
    "...bb....bb.....",
    "....bb..bb......",
    ".....bbbb.......",
    "......bb........",
    "................",
};

const Glyph kCutGlyph = {
    "................",
    "....k.....k.....",
    "....k.....k.....",
    "....kk...kk.....",
    ".....k...k......",
    ".....kk.kk......",
    "......kgk.......",
    ".......k........",
    "......nkn.......",
    "...nnnn.nnnn....",
    "..n..n...n..n...",
    "..n..n...n..n...",
    "..n..n...n..n...",
    "...nn.....nn....",
    "................",
    "................",
};

const Glyph kCopyGlyph = {
    "................",
    "kkkkkk..........",
    "kwwwwkk.........",
    "kwkkwkwk........",
    "kwwwwkkkk.......",
    "kwkkkkwwk.......",
    "kwwwwkkkkkk.....",
    "kwkkkkwwwwkk....",
    "kwwwwkwkkwkwk...",
    "kwkkkkwwwwkkkk..",
    "kwwwwkwkkkkkwk..",
    "kkkkkkwwwwwwwk..",
    ".....kwkkkkkwk..",
    ".....kwwwwwwwk..",
    ".....kkkkkkkkk..",
    "................",
};

const Glyph kPasteGlyph = {
    "................",
    ".....kkkk.......",
    "..kkkkyykkkk....",
    ".kooksssskook...",
    ".kookkkkkkook...",
    ".koooooooooook..",
    ".kooookkkkkkkk..",
    ".kooookwwwwwkwk.",
    ".kooookwkkkwkwwk",
    ".kooookwwwwwkkkk",
    ".kooookwkkkkkwwk",
    ".kooookwwwwwwwwk",
    ".kooookwkkkkkwwk",
    "..kkkkkwwwwwwwwk",
    "......kkkkkkkkkk",
    "................",
};

const Glyph kPainterGlyph = {
    "................",
    "......kkkk......",
    "......kmmk......",
    "......kmmk......",
    "......kmmk......",
    "......kmmk......",
    "....kkkkkkkk....",
    "....kwwssssk....",
    "....ksssgggk....",
    "....kkkkkkkk....",
    "....kywyyyyk....",
    "....kyyyyyok....",
    "....kyyyyyok....",
    "....kyyyyyok....",
    ".....kykykk.....",
    "................",
};

const Glyph kUndoGlyph = {
    "................",
    "................",
    "................",
    "......nnnnn.....",
    "....nnnbbbbnn...",
    "...nbbn....nbn..",
    "n.nbn.......nbn.",
    "nnbn.........nn.",
    "nbbn.........nn.",
    "nbbbn........nn.",
    "nbbbbn......nn..",
    "nnnnnnn....nn...",
    "..........nn....",
    "................",
    "................",
    "................",
};

// An exact mirror image of kUndoGlyph: column c here is column 15 - c there. A change to one needs
// the mirrored change in the other.
const Glyph kRedoGlyph = {
    "................",
    "................",
    "................",
    ".....nnnnn......",
    "...nnbbbbnnn....",
    "..nbn....nbbn...",
    ".nbn.......nbn.n",
    ".nn.........nbnn",
    ".nn.........nbbn",
    ".nn........nbbbn",
    "..nn......nbbbbn",
    "...nn....nnnnnnn",
    "....nn..........",
    "................",
    "................",
    "................",
};

const Glyph kSumGlyph = {
    "................",
    "................",
    "...kkkkkkkkkk...",
    "...kk......kk...",
    "....kk......k...",
    ".....kk.........",
    "......kk........",
    ".......kk.......",
    "......kk........",
    ".....kk.........",
    "....kk......k...",
    "...kk......kk...",
    "...kkkkkkkkkk...",
    "................",
    "................",
    "................",
};

const Glyph kFunctionGlyph = {
    "................",
    "................",
    "......nnn.......",
    ".....nn..n......",
    ".....nn.........",
    "...nnnnnn.......",
    ".....nn.........",
    ".....nn..nn..nn.",
    "....nn....nnnn..",
    "....nn.....nn...",
    "....nn....nnnn..",
    "....nn...nn..nn.",
    "...nn...........",
    ".nnn............",
    "................",
    "................",
};

const Glyph kSortAscendingGlyph = {
    "................",
    "...k........k...",
    "..k.k.......k...",
    ".k...k......k...",
    ".kkkkk......k...",
    ".k...k......k...",
    ".k...k......k...",
    "............k...",
    ".kkkkk......k...",
    ".....k......k...",
    "....k.......k...",
    "...k.....kkkkkkk",
    "..k.......kkkkk.",
    ".k.........kkk..",
    ".kkkkk......k...",
    "................",
};

// The arrow is the same as in kSortAscendingGlyph, pointing down in both; only the letters change
// places. The upper letter is six rows high and the lower one seven, so the letters cannot simply
// be swapped between the two glyphs.
const Glyph kSortDescendingGlyph = {
    "................",
    ".kkkkk......k...",
    ".....k......k...",
    "....k.......k...",
    "...k........k...",
    "..k.........k...",
    ".kkkkk......k...",
    "............k...",
    "...k........k...",
    "..k.k.......k...",
    ".k...k......k...",
    ".kkkkk...kkkkkkk",
    ".k...k....kkkkk.",
    ".k...k.....kkk..",
    ".k...k......k...",
    "................",
};

const Glyph kChartGlyph = {
    "................",
    "..........kkk...",
    ".........k...k..",
    ".............k..",
    "k...........k...",
    "k..........k....",
    "k..kk......k....",
    "k.krrk..........",
    "k.krrk.....k....",
    "k.krrkkk........",
    "k.krrkbbk.kk....",
    "k.krrkbbkkyyk...",
    "k.krrkbbkkyyk...",
    "k.krrkbbkkyyk...",
    "kkkkkkkkkkkkkkk.",
    "................",
};

const Glyph kMapGlyph = {
    "................",
    ".....kkkkkk.....",
    "...kkbbeebbkk...",
    "..kbbeeeebbbbk..",
    "..kbeeeebbeebk..",
    ".kbbbeeebbeeebk.",
    ".kbbbbeebbbeebk.",
    ".kbbbbeeebbbbbk.",
    ".kbbbbbeebbbbbk.",
    ".kbbbbbeeebbbbk.",
    ".kbbbbbbeebeebk.",
    "..kbbbbbebeeek..",
    "..kbbbbbbbbbbk..",
    "...kkbbbbbbkk...",
    ".....kkkkkk.....",
    "................",
};

// drawToolBar recognises this glyph by its address to draw its button held down, so a copy with
// the same rows would come out raised.
const Glyph kDrawingGlyph = {
    "................",
    "kkkkkkkk........",
    "kbbbbbbk........",
    "kbbbbbbk........",
    "kbbbbbbk..kkk...",
    "kbbbbbbk.krrrk..",
    "kbbbbbbkkrrrrrk.",
    "kkkkkkkkkrrrrrk.",
    "....k...krrrrrk.",
    "...kyk...krrrk..",
    "...kyk....kkk...",
    "..kyyyk.........",
    "..kyyyk.........",
    ".kyyyyyk........",
    ".kkkkkkk........",
    "................",
};

const Glyph kTipGlyph = {
    "................",
    ".....kkkkk......",
    "....kyyyyyk.....",
    "...kywwyyyyk....",
    "...kywyyyyyk....",
    "...kyyyyyyyk....",
    "...kyyyyyyyk....",
    "....kyyyyyk.....",
    ".....kyyyk......",
    ".....kkkkk......",
    ".....kwsgk......",
    ".....kkkkk......",
    ".....kwsgk......",
    "......kkk.......",
    "................",
    "................",
};

const Glyph kHelpGlyph = {
    "................",
    "k...............",
    "kk.......kkkk...",
    "kwk.....kk..kk..",
    "kwwk....kk..kk..",
    "kwwwk.......kk..",
    "kwwwwk.....kk...",
    "kwwwwwk...kk....",
    "kwwwwwwk..kk....",
    "kwwwwkkkk.......",
    "kwkwwk....kk....",
    "kk.kwwk...kk....",
    "k..kwwk.........",
    "....kwwk........",
    "....kwwk........",
    ".....kk.........",
};

struct Group
{
    int left;
    // An initializer_list only refers to its elements. They last as long as the table in
    // drawToolBar that is initialised with them, so a Group copied out of that table must not
    // outlive it.
    std::initializer_list<const Glyph *> glyphs;
};

// Light falls from the top left: white on the top and left edges, black on the bottom and right,
// and a dark grey line just inside the black. The white lines stop one pixel short, so the top
// right and bottom left corners are black. For left = 7 the button covers columns 7 to 30.
void raisedButton(IndexedImage &bar, int left, const Glyph &glyph)
{
    const int right = left + kButtonWidth - 1;
    bar.horizontalLine(left, right - 1, kButtonTop, White);
    bar.verticalLine(left, kButtonTop, kButtonBottom - 1, White);
    bar.horizontalLine(left, right, kButtonBottom, Black);
    bar.verticalLine(right, kButtonTop, kButtonBottom, Black);
    bar.horizontalLine(left + 1, right - 1, kButtonBottom - 1, DarkGrey);
    bar.verticalLine(right - 1, kButtonTop + 1, kButtonBottom - 1, DarkGrey);
    // The 16 columns run from left + 4 to left + 19, clear of the grey line at left + 22. Being
    // stamped last, a row of 19 letters or more would paint over that line.
    bar.stamp(left + 4, kButtonTop + 2, glyph);
}

// A button held down shows the raised edges reversed, and its picture moves one pixel
// right and down, as if pushed into the bar.
void pressedButton(IndexedImage &bar, int left, const Glyph &glyph)
{
    const int right = left + kButtonWidth - 1;
    bar.horizontalLine(left, right - 1, kButtonTop, Black);
    bar.verticalLine(left, kButtonTop, kButtonBottom - 1, Black);
    bar.horizontalLine(left, right, kButtonBottom, White);
    bar.verticalLine(right, kButtonTop, kButtonBottom, White);
    // The dark grey line moves to the inside of the top and left edges, where the raised button
    // has plain face.
    bar.horizontalLine(left + 1, right - 1, kButtonTop + 1, DarkGrey);
    bar.verticalLine(left + 1, kButtonTop + 1, kButtonBottom - 1, DarkGrey);
    // With left = 475 the picture covers columns 480 to 495 and rows 7 to 22, still inside the
    // frame.
    bar.stamp(left + 5, kButtonTop + 3, glyph);
}

// Not a 16 x 16 button glyph but a strip 26 pixels wide and 8 high, drawn as pixels so that no
// font is needed.
const Glyph kZoomText = {
    "..k...kkk....kkk...kk....k",
    ".kk..k...k..k...k.k..k..k.",
    "..k..k...k..k...k.k..k.k..",
    "..k..k...k..k...k..kk.k...",
    "..k..k...k..k...k....k.kk.",
    "..k..k...k..k...k...k.k..k",
    "..k..k...k..k...k..k..k..k",
    "..k...kkk....kkk..k....kk.",
};

// A sunken combo box: a two-pixel sunken frame, a white field with the zoom factor, and a
// raised drop-down button with a downward arrow at its right end.
void zoomBox(IndexedImage &bar)
{
    // All four are inclusive. The box fills the gap between two groups with the usual 6 free
    // columns on each side: the button before it ends at 498 and the next one starts at 589.
    constexpr int left = 505, right = 582, top = 5, bottom = 25;
    bar.horizontalLine(left, right - 1, top, DarkGrey);
    bar.verticalLine(left, top, bottom - 1, DarkGrey);
    bar.horizontalLine(left, right, bottom, White);
    bar.verticalLine(right, top, bottom, White);
    // The second ring of the frame, one pixel further in: black at the top and left, light grey at
    // the bottom and right.
    bar.horizontalLine(left + 1, right - 2, top + 1, Black);
    bar.verticalLine(left + 1, top + 1, bottom - 2, Black);
    bar.horizontalLine(left + 1, right - 1, bottom - 1, LightGrey);
    bar.verticalLine(right - 1, top + 1, bottom - 1, LightGrey);

    // What the two rings leave free: columns 507 to 580 and rows 7 to 23.
    constexpr int fieldLeft = left + 2, fieldRight = right - 2, fieldTop = top + 2, fieldBottom = bottom - 2;
    // fillRect takes a size while these bounds are inclusive, hence the + 1: 580 - 507 + 1 = 74
    // columns and 23 - 7 + 1 = 17 rows.
    bar.fillRect(fieldLeft, fieldTop, fieldRight - fieldLeft + 1, fieldBottom - fieldTop + 1, White);
    bar.stamp(fieldLeft + 3, fieldTop + 5, kZoomText);

    constexpr int dropLeft = fieldRight - 15;
    // The drop-down button covers the last 16 columns of the white field, 565 to 580, so it has to
    // be painted after the field.
    bar.fillRect(dropLeft, fieldTop, 16, fieldBottom - fieldTop + 1, LightGrey);
    bar.horizontalLine(dropLeft, fieldRight - 1, fieldTop, LightGrey);
    bar.verticalLine(dropLeft, fieldTop, fieldBottom - 1, LightGrey);
    // Unlike on the tool buttons, the white line lies one pixel inside, and the outermost top and
    // left lines stay light grey.
    bar.horizontalLine(dropLeft + 1, fieldRight - 2, fieldTop + 1, White);
    bar.verticalLine(dropLeft + 1, fieldTop + 1, fieldBottom - 2, White);
    bar.horizontalLine(dropLeft, fieldRight, fieldBottom, Black);
    bar.verticalLine(fieldRight, fieldTop, fieldBottom, Black);
    bar.horizontalLine(dropLeft + 1, fieldRight - 1, fieldBottom - 1, DarkGrey);
    bar.verticalLine(fieldRight - 1, fieldTop + 1, fieldBottom - 1, DarkGrey);
    constexpr int arrowLeft = dropLeft + 4, arrowTop = fieldTop + 7;
    // Each row loses one pixel at both ends, giving widths of 7, 5, 3 and 1 that all centre on
    // column 572.
    for (int row = 0; row < 4; ++row)
        bar.horizontalLine(arrowLeft + row, arrowLeft + 6 - row, arrowTop + row, Black);
}

} // namespace

IndexedImage drawToolBar()
{
    IndexedImage bar(kWidth, kHeight, LightGrey);

    // The bar's own raised edge: light from the top left, shadow on the right. It has no
    // bottom line, because the grid below it continues the surface.
    bar.horizontalLine(0, kWidth - 2, 0, White);
    // Both side edges end at row 25, level with the buttons; rows 26 to 28 stay plain light grey.
    bar.verticalLine(0, 0, kButtonBottom, White);
    bar.verticalLine(kWidth - 1, 0, kButtonBottom, DarkGrey);

    // Each left edge is the previous one plus 24 for each button plus 6: 7 + 3 * 24 + 6 = 85.
    // Adding or removing a button therefore means moving every later group, and the zoom box too
    // if it lies further right. The jump from 427 to 589 leaves room for that box.
    const std::array<Group, 8> groups = {{
        {7, {&kNewGlyph, &kOpenGlyph, &kSaveGlyph}},
        {85, {&kPrintGlyph, &kPreviewGlyph, &kSpellingGlyph}},
        {163, {&kCutGlyph, &kCopyGlyph, &kPasteGlyph, &kPainterGlyph}},
        {265, {&kUndoGlyph, &kRedoGlyph}},
        {319, {&kSumGlyph, &kFunctionGlyph}},
        {373, {&kSortAscendingGlyph, &kSortDescendingGlyph}},
        {427, {&kChartGlyph, &kMapGlyph, &kDrawingGlyph}},
        {589, {&kTipGlyph, &kHelpGlyph}},
    }};
    for (const Group &group : groups) {
        int left = group.left;
        for (const Glyph *glyph : group.glyphs) {
            // The drawing tools' button is shown held down, as when its tool bar is open.
            if (glyph == &kDrawingGlyph)
                pressedButton(bar, left, *glyph);
            else
                raisedButton(bar, left, *glyph);
            // Buttons within a group touch, with no gap between them.
            left += kButtonWidth;
        }
    }
    zoomBox(bar);
    return bar;
}
