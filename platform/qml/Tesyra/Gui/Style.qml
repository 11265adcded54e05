pragma Singleton
import QtQuick 2.12
import QtQuick.Controls.Material 2.12
import Fluid.Core 1.0

// The one place for the sizes, spacing and colours the module's components and
// both programs' pages use. Pages take their values from here instead of
// writing numbers and colours of their own.
QtObject {
    // Text sizes, in pixels at scale 1, smallest first.
    readonly property int fontSizeCaption: 12
    readonly property int fontSizeSmall: 14
    readonly property int fontSizeBody: 16
    readonly property int fontSizeMedium: 18
    readonly property int fontSizeLarge: 20
    readonly property int fontSizeTitle: 22
    readonly property int fontSizeHeadline: 24
    readonly property int fontSizeDisplay: 28
    readonly property int fontSizeHuge: 32

    // Spacing, from Fluid's units so the controls and the pages agree.
    readonly property int spacingSmall: Units.smallSpacing
    readonly property int spacingMedium: Units.mediumSpacing
    readonly property int spacingLarge: Units.largeSpacing

    // The smallest side of anything a kid taps or clicks: a 6-year-old's
    // finger needs at least this much.
    readonly property int touchSize: 40
    // The icon drawn inside such a control.
    readonly property int touchIconSize: Units.iconSizes.small

    // Lists of rows (the learner's kid and topic lists): the room between
    // the parts of a page, between rows, inside a row and between the
    // lines of a row; the rounding of a row; the picture at the start of a
    // row and the chevron at its end.
    readonly property int pageSpacing: 9
    readonly property int listSpacing: 4
    readonly property int rowMargin: 9
    readonly property int rowLineSpacing: 2
    readonly property int cornerRadius: 5
    readonly property int rowIconSize: 48
    readonly property int chevronSize: 32

    // Forms (a block's editor, the designer's page bar and page list): the
    // room between fields and around a form's notes, inside a field's
    // frame, and the rounding of small frames (fields, swatches, ticks).
    readonly property int formSpacing: 6
    readonly property int fieldPadding: 4
    readonly property int smallRadius: 4
    // Borders: a field that has the focus; a selected block or a checked
    // tool button; the tick box of a quiz choice or of a manager's row,
    // and the rounding of a quiz's tick box for several answers.
    readonly property int focusBorderWidth: 2
    readonly property int selectedBorderWidth: 3
    readonly property int tickBorderWidth: 2
    readonly property int tickRadius: 5
    // The frame a checked tool button draws around its icon.
    readonly property int checkFrameMargin: 6
    readonly property int checkFrameRadius: 6

    // Blocks: the room between a block's edge and its text or buttons, the
    // side room of a centred text or button, the buttons drawn on a block
    // (full screen, speak, play, the editing buttons) and the big buttons
    // a kid taps (a link, a quiz choice, a manager's action).
    readonly property int blockPadding: 6
    readonly property int blockTextMargin: 10
    readonly property int blockButtonSize: 48
    readonly property int bigButtonHeight: 56
    readonly property int bigButtonPadding: 20
    // The gap between a selected block and its editing buttons.
    readonly property int blockButtonGap: 2
    // Room between quiz choices, between the lines of a card or a summary,
    // between buttons side by side, between the buttons of a tool bar, and
    // between the rows of the designer's topics by category.
    readonly property int choiceSpacing: 4
    readonly property int lineSpacing: 4
    readonly property int buttonSpacing: 4
    readonly property int toolBarSpacing: 2
    readonly property int compactListSpacing: 2
    // The handle that resizes a block in the editor, and the room around it
    // that still grabs it.
    readonly property int handleSize: 20
    readonly property int handleRadius: 3
    readonly property int handleGrabMargin: 6
    // Pictures: a block editor's chosen image, a quiz's picture, a
    // definition's picture; the margin of a definition's page.
    readonly property int thumbnailWidth: 64
    readonly property int thumbnailHeight: 48
    readonly property int quizImageHeight: 240
    readonly property int definitionImageHeight: 360
    readonly property int readingMargin: 20
    // Video: the bar of the player's controls, the play button of a web
    // video and its icon.
    readonly property int videoBarHeight: 56
    readonly property int playButtonSize: 72
    readonly property int playIconSize: 48
    // Rich-text editor: the text area, the link address field and its popup.
    readonly property int richTextHeight: 220
    readonly property int linkFieldWidth: 300
    // The font and line-height choosers of the text editor's bar.
    readonly property int fontFamilyBoxWidth: 200
    readonly property int spacingBoxWidth: 96
    readonly property int popupPadding: 9
    // Colour picker: the room left of the button's text, the colour mark on
    // the button, a swatch of the palette, the "none" button.
    readonly property int colourButtonLeftPadding: 36
    readonly property int colourMarkSize: 22
    readonly property int swatchSize: 30
    readonly property int noColourButtonWidth: 66
    // The colours the picker offers for pages, blocks and text.
    readonly property var pageColours: ["#ffffff", "#000000", "#f44336", "#e91e63", "#9c27b0", "#3f51b5",
        "#2196f3", "#03a9f4", "#009688", "#4caf50", "#8bc34a", "#ffeb3b", "#ff9800", "#795548",
        "#9e9e9e", "#fff9c4", "#e1f5fe", "#f1f8e9"]
    // Calculator.
    readonly property int calculatorWidth: 320
    readonly property int calculatorHeight: 460
    readonly property int calculatorDisplayHeight: 64
    readonly property int keySpacing: 6

    // Overlays and messages: the least room between a centred panel and
    // the edges under it; the widest an error, progress or update message,
    // a wait's text and a web page's error get; the room between the parts
    // of a message and of a dialog; a message's icon; busy indicators; the
    // icon of a placeholder.
    readonly property int panelMargin: 20
    readonly property int messageWidth: 520
    readonly property int waitTextWidth: 480
    readonly property int webMessageWidth: 560
    readonly property int messageSpacing: 14
    readonly property int dialogSpacing: 10
    readonly property int messageIconSize: 40
    readonly property int busySize: 96
    readonly property int placeholderIconSize: 96
    // Dialogs: the widest each gets, the block editor's size while it has
    // no parent yet, and a topic's description field.
    readonly property int inputDialogWidth: 480
    readonly property int questionDialogWidth: 500
    readonly property int topicDialogWidth: 560
    readonly property int kidDialogWidth: 420
    readonly property int editorDialogWidth: 720
    readonly property int editorDialogFallbackWidth: 600
    readonly property int editorDialogFallbackHeight: 500
    readonly property int descriptionHeight: 140

    // Designer's topic editor: the page list and its rows, a page's
    // miniature, the room around the page, the labels of the page bar; the
    // sheet a page preview is drawn on, and the preview's size while it
    // has no parent yet.
    readonly property int pageListWidth: 200
    readonly property int pageRowHeight: 60
    readonly property int pageThumbnailWidth: 56
    readonly property int pageThumbnailHeight: 42
    readonly property int pageMargin: 9
    readonly property int barLabelHeight: 40
    readonly property int previewSheetWidth: 800
    readonly property int previewFallbackWidth: 800
    readonly property int previewFallbackHeight: 600
    // Designer's topic cards: the narrowest, the width aimed at, the height,
    // the room a card's texts leave for its menu button.
    readonly property int topicCardMinimumWidth: 220
    readonly property int topicCardWidth: 280
    readonly property int topicCardHeight: 190
    readonly property int cardMenuRoom: 36

    // Managers and the designer's topic rows: a row, a server topic's row,
    // a row's tick box, the action card; a section's header and the room
    // above and below a section's label.
    readonly property int managerRowHeight: 64
    readonly property int serverRowHeight: 76
    readonly property int checkBoxSize: 28
    readonly property int actionCardWidth: 340
    readonly property int sectionHeight: 45
    readonly property int sectionTopPadding: 10
    readonly property int sectionBottomPadding: 4

    // The window's drawer: its width, its logo's header and the room around
    // the logo, an entry.
    readonly property int drawerWidth: 300
    readonly property int drawerHeaderHeight: 120
    readonly property int drawerLogoMargin: 30
    readonly property int drawerRowHeight: 56

    // An icon beside a title (a settings card, the sign-in's server
    // banner) and the room between them; the least height of the sign-in's
    // logo.
    readonly property int titleIconSize: 32
    readonly property int titleIconSpacing: 10
    readonly property int logoMinimumHeight: 32

    // Colours.
    readonly property color iconColor: "#757575"
    readonly property color secondaryTextColor: "#757575"
    readonly property color errorColor: Material.color(Material.Red)
    // The ground behind an error message.
    readonly property color errorBackgroundColor: "#fff3f0"
    // Behind a notice of what was done.
    readonly property color noticeBackgroundColor: "#eef6ee"
    // A right answer in a quiz summary.
    readonly property color rightAnswerColor: "#2e7d32"
    // Lines: the border of an unselected field or block, a frame, the page grid.
    readonly property color borderColor: "#9e9e9e"
    readonly property color frameColor: "#bdbdbd"
    readonly property color gridLineColor: "#e0e0e0"
    // The dimmed ground behind an overlay, and the darker one behind a
    // progress or an error that stops the view.
    readonly property color scrimColor: "#99000000"
    readonly property color scrimStrongColor: "#cc000000"
    // The bar of a video's controls over the picture.
    readonly property color videoControlsColor: "#80000000"
    // The designer's topic tool bar, and the text of a menu opened from it.
    readonly property color toolBarColor: "#03A9F4"
    readonly property color menuTextColor: "#de000000"
}
