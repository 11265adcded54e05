import QtQuick 2.12
import QtTest 1.12
import Tesyra.Gui 1.0 as Gui

// The search filter and the date text that every list shares.
TestCase {
    name: "Texts"

    function test_search_filter_data() {
        return [
            { tag: "empty search keeps every row", search: "", fields: ["Élodie"], kept: true },
            { tag: "no search text keeps every row", search: undefined, fields: ["Élodie"], kept: true },
            { tag: "plain search finds an accented name", search: "elodie", fields: ["Élodie"], kept: true },
            { tag: "accented search finds a plain name", search: "Zoé", fields: ["Zoe"], kept: true },
            { tag: "accented search finds an accented name", search: "élé", fields: ["Élémentaire"], kept: true },
            { tag: "upper case search finds lower case", search: "MARC", fields: ["marc"], kept: true },
            { tag: "lower case search finds upper case", search: "marc", fields: ["MARC"], kept: true },
            { tag: "part of a name", search: "lod", fields: ["Élodie"], kept: true },
            { tag: "second field holds it", search: "elementaire", fields: ["Marc", "Élémentaire A"], kept: true },
            { tag: "blanks around a field", search: "zoe", fields: ["  Zoé  "], kept: true },
            { tag: "no field holds it", search: "paul", fields: ["Élodie", "CP"], kept: false },
            { tag: "search text is kept as typed", search: "zoe ", fields: ["Zoé"], kept: false },
            { tag: "accented search drops its zeros", search: "école 2020", fields: ["Ecole 22"], kept: true },
            { tag: "missing fields", search: "a", fields: [undefined, null, "a"], kept: true },
            { tag: "no fields", search: "a", fields: [], kept: false }
        ]
    }

    function test_search_filter(data) {
        compare(Gui.Texts.matches(data.search, data.fields), data.kept)
    }

    function test_date_text_data() {
        // The runner's locale is C: its short date is "d MMM yyyy".
        var today = new Date()
        var months = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
        return [
            { tag: "a day", date: new Date(2019, 2, 4, 5, 6, 7), text: "4 Mar 2019" },
            { tag: "late in the day", date: new Date(2026, 11, 31, 23, 59, 59), text: "31 Dec 2026" },
            { tag: "today shows the day, not the time", date: today,
              text: today.getDate() + " " + months[today.getMonth()] + " " + today.getFullYear() },
            { tag: "invalid date", date: new Date(NaN), text: "" },
            { tag: "no date", date: undefined, text: "" },
            { tag: "null date", date: null, text: "" },
            { tag: "a date as text", date: "2019-03-04", text: "" }
        ]
    }

    function test_date_text(data) {
        compare(Gui.Texts.dateText(data.date), data.text)
    }

    // The programs keep the default locale English, United States and the
    // engine's UI language to their language: the date follows the latter.
    function test_date_text_follows_the_interface_language_data() {
        return [
            { tag: "French", language: "fr", text: "04/03/2019" },
            { tag: "German", language: "de", text: "04.03.19" },
            { tag: "English", language: "en", text: "3/4/19" }
        ]
    }

    function test_date_text_follows_the_interface_language(data) {
        var before = Qt.uiLanguage
        Qt.uiLanguage = data.language
        var text = Gui.Texts.dateText(new Date(2019, 2, 4, 5, 6, 7))
        Qt.uiLanguage = before
        compare(text, data.text)
    }

    function test_date_text_has_no_time() {
        // The lists group their rows by this text: one day, one text.
        var morning = new Date(2019, 2, 4, 5, 6, 7)
        var evening = new Date(2019, 2, 4, 22, 58, 59)
        compare(Gui.Texts.dateText(morning), Gui.Texts.dateText(evening))
        verify(Gui.Texts.dateText(morning) !== Gui.Texts.dateText(new Date(2019, 2, 5, 5, 6, 7)))
        verify(Gui.Texts.dateText(morning).indexOf("19") >= 0)
    }
}
