import QtQuick 2.12

// Holder of the sort orders of the topic managers and overviews.
QtObject {
    enum SortType {
        DateTime = 0,
        Category = 1
    }
}
