import QtQuick 2.10
import QtTest 1.2
import com.tesyra 1.0 as Tesyra
import "../../../app/tests/pages/helpers.js" as H
import "../../qml/PackageLogic.js" as Logic

// The reader's decisions called one by one on small packages and files:
// the pages added per pass, the kid's earlier answers, and the saves.
Item {
    id: root

    Tesyra.ManagerPackage {
        id: manager
    }

    Tesyra.Package {
        id: initialPackage
    }

    Tesyra.Package {
        id: currentPackage
    }

    TestCase {
        id: testCase
        name: "PackageLogic"

        property string folder: ""

        function initTestCase() {
            folder = testSupport.tempDir() + "/packagelogic";
            verify(testSupport.makePath(folder));
        }

        function init() {
            initialPackage.clean();
            currentPackage.clean();
        }

        // A result file of package "course" at folder/file: one page per
        // entry of answers, each with one input field holding that text.
        function writeResult(file, answers) {
            var pages = [];
            for (var i = 0; i < answers.length; ++i) {
                pages.push({ "index": i, "rowNumber": 1, "columnNumber": 1, "background": "white", "seen": answers[i] !== "",
                             "blocks": [{ "type": "input_text", "position": [1], "text": answers[i], "placeholder": "" }] });
            }
            var path = folder + "/" + file;
            verify(testSupport.writeFile(path, JSON.stringify({ "name": "course", "directory": "", "width": 800,
                                                                "height": 500, "pages": pages, "definitions": [] })));
            return path;
        }

        // Fills the package with the result file's pages.
        function fill(pkg, path) {
            var read = manager.loadJson(path);
            verify(read, path);
            pkg.merge(read);
            read.destroy();
        }

        // The package shown as read from course.json, and the kid's answer
        // typed into its first page ("" leaves it as read).
        function show(answer) {
            fill(initialPackage, writeResult("course.json", [""]));
            currentPackage.merge(initialPackage);
            if (answer !== "")
                currentPackage.pageQmlList[0].blockQmlList[0].text = answer;
        }

        function answers(pkg) {
            var texts = [];
            var pages = pkg.pageQmlList;
            for (var i = 0; i < pages.length; ++i)
                texts.push(pages[i].blockQmlList[0].text);
            return texts;
        }

        function pathOf(kidId, name) {
            return folder + "/kid" + kidId + "_" + name + ".json";
        }

        // The facade's answers for a kid: kid 2 has no result file (as when
        // the kid left the machine's list), -1 is no kid.
        function facade(kidId) {
            return {
                "asked": [],
                "getCurrentKidId": function () { return kidId; },
                "getKidPackagePath": function (id, name) {
                    this.asked.push(name);
                    return id === 2 || name === "../x" ? "" : pathOf(id, name);
                }
            };
        }

        function test_packageName_data() {
            return [
                { tag: "archive", path: "/home/kid/.tesyra/packages/reader_1.tsr", name: "reader_1" },
                { tag: "several dots", path: "/data/demo.v2.tsr", name: "demo" },
                { tag: "windows folder", path: "C:\\Tesyra\\cours.tsr", name: "cours" },
                { tag: "no folder", path: "plain", name: "plain" },
                { tag: "empty", path: "", name: "" }
            ];
        }

        function test_packageName(data) {
            compare(Logic.packageName(data.path), data.name);
        }

        function test_resultPath_data() {
            return [
                { tag: "kid and name", kid: 3, name: "course", path: "kid3_course.json" },
                { tag: "no kid", kid: -1, name: "course", path: "" },
                { tag: "no name", kid: 3, name: "", path: "" },
                { tag: "refused by the facade", kid: 3, name: "../x", path: "" }
            ];
        }

        function test_resultPath(data) {
            var kid = facade(data.kid);
            compare(Logic.resultPath(kid, data.name), data.path === "" ? "" : pathOf(data.kid, data.name));
            // Without a kid or a name the facade is not asked for a path.
            compare(kid.asked.length, data.kid !== -1 && data.name !== "" ? 1 : 0);
        }

        // Every page gets one loader, in order: the first two at once, then
        // at most pagesPerPass a pass.
        function test_pageBatches_data() {
            return [
                { tag: "one page", pages: 1, batches: [[0, 1]] },
                { tag: "two pages", pages: 2, batches: [[0, 2]] },
                { tag: "three pages", pages: 3, batches: [[0, 2], [2, 3]] },
                { tag: "one full pass", pages: 22, batches: [[0, 2], [2, 22]] },
                { tag: "a page over", pages: 23, batches: [[0, 2], [2, 22], [22, 23]] },
                { tag: "many", pages: 61, batches: [[0, 2], [2, 22], [22, 42], [42, 61]] }
            ];
        }

        function test_pageBatches(data) {
            var pages = [];
            for (var i = 0; i < data.pages; ++i)
                pages.push({ "id": i });
            var state = Logic.newState();
            var batches = [[0, Logic.startPages(state, pages)]];
            compare(state.pageCount, data.pages);
            var next;
            while ((next = Logic.nextPages(state)) !== null) {
                verify(batches.length <= data.pages, "the batches end");
                batches.push([next.from, next.to]);
            }
            compare(batches, data.batches);
            verify(!Logic.hasLaterPages(state));
            Logic.pagesDone(state);
            compare(state.laterPages, null);
            compare(Logic.nextPages(state), null);
        }

        // A package cleaned while its pages are being added adds no more.
        function test_pagesStopWhenCleaned() {
            var state = Logic.newState();
            compare(Logic.startPages(state, [{ "id": 0 }, { "id": 1 }, { "id": 2 }]), 2);
            verify(Logic.hasLaterPages(state));
            Logic.holdBaseline(state);
            Logic.resetPages(state);
            verify(!Logic.hasLaterPages(state));
            compare(Logic.nextPages(state), null);
            compare(state.pageCount, 0);
            verify(!state.baselinePending);
        }

        // The loaders held: the current page and, once it has loaded, its
        // neighbours; whatever else was live is released.
        function test_wantedPages_data() {
            return [
                { tag: "first of three, alone", current: 0, count: 3, neighbours: false, live: [], wanted: [0], released: [] },
                { tag: "first of three", current: 0, count: 3, neighbours: true, live: [0], wanted: [0, 1], released: [] },
                { tag: "middle", current: 1, count: 3, neighbours: true, live: [0, 1], wanted: [1, 0, 2], released: [] },
                { tag: "last", current: 2, count: 3, neighbours: true, live: [1, 0, 2], wanted: [2, 1], released: [0] },
                { tag: "single page", current: 0, count: 1, neighbours: true, live: [], wanted: [0], released: [] },
                { tag: "two pages away", current: 4, count: 6, neighbours: false, live: [2, 1, 3], wanted: [4],
                  released: [2, 1, 3] },
                { tag: "leaving", current: -1, count: 3, neighbours: true, live: [1, 0, 2], wanted: [],
                  released: [1, 0, 2] },
                { tag: "no pages", current: 0, count: 0, neighbours: true, live: [], wanted: [], released: [] },
                { tag: "index past the end", current: 3, count: 3, neighbours: true, live: [2], wanted: [], released: [2] }
            ];
        }

        function test_wantedPages(data) {
            var wanted = Logic.wantedPages(data.current, data.count, data.neighbours);
            compare(wanted, data.wanted);
            compare(Logic.releasedPages(data.live, wanted), data.released);
        }

        function test_pageText_data() {
            return [
                { tag: "first of three", index: 0, count: 3, numbers: { "current": 1, "count": 3 }, phone: "Page\n1/3" },
                { tag: "last of three", index: 2, count: 3, numbers: { "current": 3, "count": 3 }, phone: "Page\n3/3" },
                { tag: "no page", index: -1, count: 0, numbers: null, phone: "" },
                { tag: "no page, index left", index: 0, count: 0, numbers: null, phone: "" }
            ];
        }

        function test_pageText(data) {
            var numbers = Logic.pageNumbers(data.index, data.count);
            compare(numbers, data.numbers);
            compare(Logic.phoneText(numbers), data.phone);
        }

        function test_pageIndex_data() {
            return [
                { tag: "first", id: 4, index: 0 },
                { tag: "middle", id: 9, index: 1 },
                { tag: "last", id: 2, index: 2 },
                { tag: "unknown", id: 7, index: 0 },
                { tag: "none", id: -1, index: 0 }
            ];
        }

        function test_pageIndex(data) {
            compare(Logic.pageIndex([{ "id": 4 }, { "id": 9 }, { "id": 2 }], data.id), data.index);
            compare(Logic.pageIndex([], data.id), 0);
        }

        function test_pageIndexOfPackage() {
            fill(currentPackage, writeResult("pages.json", ["", "", ""]));
            var pages = currentPackage.pageQmlList;
            compare(pages.length, 3);
            for (var i = 0; i < pages.length; ++i)
                compare(Logic.pageIndex(currentPackage.pageQmlList, pages[i].id), i);
        }

        // The kid's earlier answers: read ahead or now, kept only where the
        // pages still agree.
        function test_savedResults_data() {
            return [
                { tag: "no result file yet", saved: null, ahead: true, merged: false, answers: ["", ""] },
                { tag: "answers read ahead", saved: ["sept", "huit"], ahead: true, merged: true, answers: ["sept", "huit"] },
                { tag: "answers read now", saved: ["sept", "huit"], ahead: false, merged: true, answers: ["sept", "huit"] },
                { tag: "pages that no longer exist", saved: ["sept", "huit", "neuf"], ahead: true, merged: true,
                  answers: ["", ""] },
                { tag: "a page less", saved: ["sept"], ahead: false, merged: true, answers: ["", ""] }
            ];
        }

        function test_savedResults(data) {
            fill(currentPackage, writeResult("course.json", ["", ""]));
            var path = folder + "/saved_" + data.tag.replace(/ /g, "_") + ".json";
            if (data.saved)
                writeResult(path.replace(/^.*\//, ""), data.saved);
            else
                verify(!testSupport.exists(path));
            var state = Logic.newState();
            Logic.readSavedResults(state, data.ahead ? path : "", manager.loadJson);
            compare(state.savedResultsPath, data.ahead ? path : "");
            compare(state.savedResults !== null, data.ahead && data.saved !== null);
            compare(Logic.mergeSavedResults(state, currentPackage, path, manager.loadJson), data.merged);
            compare(answers(currentPackage), data.answers);
            // What was read ahead is used once.
            compare(state.savedResults, null);
            compare(state.savedResultsPath, "");
        }

        // With the course's own merge, the state says whether the course
        // changed and whether some answer found no place; each read says it
        // anew. The course's two pages are alike: a result of three such
        // pages cannot tell which went where.
        function test_savedResultsPlaced() {
            var state = Logic.newState();
            var rows = [
                { saved: ["sept", "huit", "neuf"], answers: ["", ""], changed: true, unplaced: true },
                { saved: ["sept", "huit"], answers: ["sept", "huit"], changed: false, unplaced: false }
            ];
            for (var i = 0; i < rows.length; ++i) {
                fill(currentPackage, writeResult("course.json", ["", ""]));
                var path = writeResult("placed_" + i + ".json", rows[i].saved);
                verify(Logic.mergeSavedResults(state, currentPackage, path, manager.loadJson, manager.mergeResults));
                compare(answers(currentPackage), rows[i].answers);
                compare(state.keepBeforeWrite, rows[i].changed, "row " + i);
                compare(state.answersUnplaced, rows[i].unplaced, "row " + i);
            }
        }

        // A file read ahead for another package stays aside; its own file is read.
        function test_savedResultsOfAnotherPackage() {
            fill(currentPackage, writeResult("course.json", ["", ""]));
            var other = writeResult("other.json", ["un", "deux"]);
            var own = writeResult("own.json", ["trois", "quatre"]);
            var state = Logic.newState();
            Logic.readSavedResults(state, other, manager.loadJson);
            verify(Logic.mergeSavedResults(state, currentPackage, own, manager.loadJson));
            compare(answers(currentPackage), ["trois", "quatre"]);
            compare(state.savedResultsPath, other);
            Logic.dropSavedResults(state);
            compare(state.savedResults, null);
            compare(state.savedResultsPath, "");
            // Without a result path nothing is read.
            verify(!Logic.mergeSavedResults(state, currentPackage, "", manager.loadJson));
        }

        // initialPackage becomes the copy of the package shown once, at
        // the first save or commit after the package is shown.
        function test_baselineOnce() {
            show("sept");
            var state = Logic.newState();
            Logic.makeBaseline(state, initialPackage, currentPackage);
            verify(!initialPackage.compare(currentPackage), "no copy without holdBaseline");
            Logic.holdBaseline(state);
            Logic.makeBaseline(state, initialPackage, currentPackage);
            verify(initialPackage.compare(currentPackage));
            currentPackage.pageQmlList[0].blockQmlList[0].text = "huit";
            Logic.makeBaseline(state, initialPackage, currentPackage);
            verify(!initialPackage.compare(currentPackage), "the copy is made once");
        }

        function test_save_data() {
            return [
                { tag: "unchanged", changed: false, kid: 1, blocked: false, ok: true, written: false, failure: "" },
                { tag: "no kid", changed: true, kid: -1, blocked: false, ok: true, written: false, failure: "" },
                { tag: "changed", changed: true, kid: 1, blocked: false, ok: true, written: true, failure: "" },
                { tag: "no result file", changed: true, kid: 2, blocked: false, ok: false, written: false, failure: "path" },
                { tag: "write refused", changed: true, kid: 1, blocked: true, ok: false, written: false, failure: "write" }
            ];
        }

        function test_save(data) {
            show(data.changed ? "sept" : "");
            var target = pathOf(1, "course");
            testSupport.removeFile(target);
            verify(testSupport.blockWrites(target, data.blocked));
            var state = Logic.newState();
            var written = [];
            var result = Logic.save(state, initialPackage, currentPackage, facade(data.kid), function (path) {
                written.push(path);
                return manager.saveJson(path, currentPackage);
            });
            verify(testSupport.blockWrites(target, false));
            compare(result.ok, data.ok);
            compare(result.written, data.written);
            compare(result.failure, data.failure);
            verify(!result.recovered);
            compare(state.saveFailed, !data.ok);
            compare(written.length, data.written || data.failure === "write" ? 1 : 0);
            compare(testSupport.isFile(target), data.written);
            // The answers stay in the package shown whatever happened, and
            // only a written package is the new reference.
            compare(answers(currentPackage), [data.changed ? "sept" : ""]);
            compare(initialPackage.compare(currentPackage), !data.changed || data.written);
            if (data.written)
                compare(H.readResult(target).pages[0].blocks[0].text, "sept");
            compare(Logic.retryAction(state, true), data.ok ? "reload" : "commit");
            compare(Logic.retryAction(state, false), data.ok ? "reload" : "save");
        }

        // A failed write keeps the answers, and the next save writes them
        // and says the failure is over.
        function test_failedSaveIsWrittenLater() {
            show("sept");
            var target = pathOf(1, "course");
            testSupport.removeFile(target);
            var write = function (path) { return manager.saveJson(path, currentPackage); };
            var state = Logic.newState();
            verify(testSupport.blockWrites(target, true));
            var failed = Logic.save(state, initialPackage, currentPackage, facade(1), write);
            verify(testSupport.blockWrites(target, false));
            compare(failed.failure, "write");
            verify(!testSupport.exists(target));
            // Still failed: the next save has something to write although
            // nothing changed since.
            var again = Logic.save(state, initialPackage, currentPackage, facade(1), write);
            verify(again.ok);
            verify(again.written);
            verify(again.recovered);
            verify(!state.saveFailed);
            compare(H.readResult(target).pages[0].blocks[0].text, "sept");
            compare(Logic.retryAction(state, true), "reload");
            // Once written, a save with nothing new writes nothing.
            var third = Logic.save(state, initialPackage, currentPackage, facade(1), function () {
                fail("nothing to write");
                return false;
            });
            verify(third.ok);
            verify(!third.written);
            verify(!third.recovered);
        }

        // A save right after a package is shown compares with the copy of
        // what was shown: the kid's earlier answers alone write nothing.
        function test_saveMakesTheBaselineFirst() {
            fill(currentPackage, writeResult("answered.json", ["sept"]));
            verify(!initialPackage.compare(currentPackage));
            var state = Logic.newState();
            Logic.holdBaseline(state);
            var result = Logic.save(state, initialPackage, currentPackage, facade(1), function () {
                fail("nothing to write");
                return false;
            });
            verify(result.ok);
            verify(!result.written);
            verify(initialPackage.compare(currentPackage));
        }
    }
}
