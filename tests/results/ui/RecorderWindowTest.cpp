#include <gtest/gtest.h>

#include <QAbstractAxis>
#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "core/FileLock.h"
#include "core/LangMenuText.h"
#include "core/Host.h"
#include "core/Problem.h"
#include "core/RunLoop.h"
#include "core/RunPreparation.h"
#include "fixtures/FullDiskSaves.h"
#include "fixtures/QtTestApplication.h"
#include "fixtures/RecordFiles.h"
#include "fixtures/Screenshot.h"
#include "fixtures/SolverFixtures.h"
#include "fixtures/TempFolder.h"
#include "results/Recorder.h"
#include "results/ui/RecorderChartWindow.h"
#include "results/ui/RecorderWindow.h"

using namespace nodra;
using namespace nodra::testing;

namespace {

template <typename T>
T* Child(QWidget& w, const char* name) {
    auto* c = w.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

QAction* MenuItem(QMainWindow& w, const QString& text) {
    for (QAction* menu : w.menuBar()->actions()) {
        if (menu->text() == text) return menu;
        if (!menu->menu()) continue;
        for (QAction* a : menu->menu()->actions())
            if (a->text() == text) return a;
    }
    ADD_FAILURE() << text.toStdString();
    return nullptr;
}

// Runs `act` on the modal dialog that the next statement opens.
void OnModal(std::function<void(QDialog*)> act) {
    QTimer::singleShot(0, [act] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        act(d);
    });
}

void SetSpin(QSpinBox* s, int v) {
    s->setFocus();
    s->selectAll();
    QTest::keyClicks(s, QString::number(v));
    QTest::keyClick(s, Qt::Key_Enter);
}

// Types the lines into the editor, each ended with Return.
void TypeLines(QWidget* editor, std::initializer_list<const char*> lines) {
    for (const char* line : lines) {
        QTest::keyClicks(editor, QString::fromUtf8(line));
        QTest::keyClick(editor, Qt::Key_Return);
    }
}

std::vector<QPointF> Points(QAbstractSeries* s) {
    auto* line = qobject_cast<QLineSeries*>(s);
    EXPECT_NE(line, nullptr);
    const QList<QPointF> p = line ? line->points() : QList<QPointF>();
    return std::vector<QPointF>(p.begin(), p.end());
}

QAbstractSeries* SeriesNamed(QChart* chart, const QString& name) {
    for (QAbstractSeries* s : chart->series())
        if (s->name() == name) return s;
    return nullptr;
}

// A transient recording of two columns: a flow in W/m and a temperature.
std::string TwoColumnText() {
    std::string t = "\n% NODRA 9.01, input file:WALL.DAT\n% t               q [W/m]         T [\u00BAC]\n";
    for (int k = 0; k <= 12; ++k)
        t += std::to_string(k * 600) + "            " + std::to_string(10 + k) + "       " + std::to_string(20 - k) + "\n";
    return t;
}

}  // namespace

// The chart of two columns: "Draw" shows column 1, "Add" keeps column 2 as its own series
// (once, however often it is added), and the axis titles follow the recorded units.
TEST(RecorderWindow, ChartOfTwoColumns) {
    ScriptedHost h;
    ScopedHost scope(h);
    Problem P;
    P.NumRecColumns = 2;
    P.RecChartColumn = 1;
    P.RecColumns[1].colkind = 0;
    P.RecColumns[2].colkind = 2;
    Recorder rec;
    rec.setText(TwoColumnText());
    RecorderWindow w(P, rec);
    w.show();
    RecorderChartWindow* chart = w.chartWindow();
    chart->options().unit = ChartTimeUnit::Minutes;

    QTest::mouseClick(Child<QPushButton>(w, "DrawBtn"), Qt::LeftButton);
    ASSERT_TRUE(chart->isVisible());
    auto points = Points(SeriesNamed(chart->chart(), QStringLiteral("Default (1)")));
    ASSERT_EQ(points.size(), 13u);
    EXPECT_EQ(points[3], QPointF(30, 13));  // 1800 s is 30 minutes
    EXPECT_EQ(chart->leftTitle(), QStringLiteral(" q [W/m]"));
    EXPECT_EQ(chart->bottomTitle(), QStringLiteral("Time [Minutes]"));
    // A new language: the title is joined again from the new entries, and back.
    SetLangMenuText(322, "Zeit");
    SetLangMenuText(816, "Minuten");
    chart->applyCaptions();
    EXPECT_EQ(chart->bottomTitle(), QStringLiteral("Zeit [Minuten]"));
    ResetLangMenuText();
    chart->applyCaptions();
    EXPECT_EQ(chart->bottomTitle(), QStringLiteral("Time [Minutes]"));
    EXPECT_EQ(Points(SeriesNamed(chart->chart(), QStringLiteral("Default (1)"))).size(), 13u);

    SetSpin(Child<QSpinBox>(w, "L_ShowGraphicsForColumn"), 2);
    EXPECT_EQ(P.RecChartColumn, 2);
    for (int k = 0; k < 2; ++k) QTest::mouseClick(Child<QPushButton>(w, "AddBtn"), Qt::LeftButton);
    EXPECT_EQ(chart->seriesTitles(), (QStringList{QStringLiteral("Default (2)"), QStringLiteral("Col 2")}));
    points = Points(SeriesNamed(chart->chart(), QStringLiteral("Col 2")));
    ASSERT_EQ(points.size(), 13u);
    EXPECT_EQ(points[12], QPointF(120, 8));
    EXPECT_EQ(chart->leftTitle(), QStringLiteral("T [\u00BAC]"));
    auto* col2 = qobject_cast<QLineSeries*>(SeriesNamed(chart->chart(), QStringLiteral("Col 2")));
    EXPECT_EQ(col2->pen().color(), QColor(0, 128, 0));  // the second column's green

    QTest::mouseClick(Child<QPushButton>(w, "AddAllBtn"), Qt::LeftButton);
    QStringList titles = chart->seriesTitles();
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Col 1"), QStringLiteral("Col 2"), QStringLiteral("Default (2)")}));
    EXPECT_TRUE(SaveScreenshot(chart, "recorder-chart.png"));

    QTest::mouseClick(Child<QPushButton>(w, "ClearBtn"), Qt::LeftButton);
    EXPECT_EQ(chart->seriesTitles(), QStringList{QStringLiteral("Default (2)")});

    // "&Graphics" hides a visible chart.
    MenuItem(w, QStringLiteral("&Graphics"))->trigger();
    EXPECT_FALSE(chart->isVisible());
}

// The chart's pictures: SVG, PDF and PNG, each a whole file of its kind.
// A record file that two runs wrote one after the other: each run is a line of its own, the
// second in the first's pen, and neither runs back from the end of one to the start of the
// next; the legend and the series list name the series once.
TEST(RecorderWindow, ChartDrawsEachRunOfARecordFileAsItsOwnLine) {
    ScriptedHost h;
    ScopedHost scope(h);
    Problem P;
    P.NumRecColumns = 1;
    P.RecChartColumn = 1;
    P.RecColumns[1].colkind = 0;
    Recorder rec;
    rec.setText("% NODRA 9.01, input file:WALL.DAT\n% t               q [W/m]\n0 1\n600 2\n1200 3\n\n"
                "% t               q [W/m]\n0 4\n600 5\n\n");
    RecorderWindow w(P, rec);
    w.show();
    RecorderChartWindow* chart = w.chartWindow();
    chart->options().unit = ChartTimeUnit::Seconds;
    QTest::mouseClick(Child<QPushButton>(w, "DrawBtn"), Qt::LeftButton);
    ASSERT_TRUE(chart->isVisible());
    QLineSeries* first = qobject_cast<QLineSeries*>(SeriesNamed(chart->chart(), QStringLiteral("Default (1)")));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Points(first), (std::vector<QPointF>{{0, 1}, {600, 2}, {1200, 3}}));
    std::vector<QLineSeries*> lines;
    for (QAbstractSeries* s : chart->chart()->series())
        if (auto* l = qobject_cast<QLineSeries*>(s); l && l != first) lines.push_back(l);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Points(lines[0]), (std::vector<QPointF>{{0, 4}, {600, 5}}));
    EXPECT_EQ(lines[0]->pen(), first->pen());
    EXPECT_EQ(chart->seriesTitles(), QStringList{QStringLiteral("Default (1)")});
    // Kept as "Col 1": its runs too, and cleared with it.
    QTest::mouseClick(Child<QPushButton>(w, "AddBtn"), Qt::LeftButton);
    EXPECT_EQ(chart->chart()->series().size(), 4);
    EXPECT_EQ(chart->seriesTitles(), (QStringList{QStringLiteral("Default (1)"), QStringLiteral("Col 1")}));
    QTest::mouseClick(Child<QPushButton>(w, "ClearBtn"), Qt::LeftButton);
    EXPECT_EQ(chart->chart()->series().size(), 2);
    EXPECT_TRUE(SaveScreenshot(chart, "recorder-chart-two-runs.png"));
}

TEST(RecorderWindow, ChartExportsPictures) {
    ScriptedHost h;
    ScopedHost scope(h);
    Problem P;
    Recorder rec;
    rec.setText(TwoColumnText());
    RecorderWindow w(P, rec);
    w.chartWindow()->show();
    TempFolder dir;
    const std::pair<const char*, QByteArray> kinds[] = {
        {"c.svg", QByteArray("<svg")}, {"c.pdf", QByteArray("%PDF")}, {"c.png", QByteArray("\x89PNG")}};
    for (const auto& [name, magic] : kinds) {
        SCOPED_TRACE(name);
        QString error;
        const QString path = QString::fromStdString(dir / name);
        ASSERT_TRUE(w.chartWindow()->savePicture(path, error)) << error.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith(magic) || (magic == "<svg" && bytes.contains(magic)));
        EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));
    }
    QString error;
    EXPECT_FALSE(w.chartWindow()->savePicture(QString::fromStdString(dir / "c.emf"), error));
}

// The chart's pictures onto a disk that takes only part of them: each save says it failed
// and the older file stays byte for byte.
TEST(RecorderWindow, ChartPicturesOntoAFullDiskKeepTheOlderFile) {
    ScriptedHost h;
    ScopedHost scope(h);
    Problem P;
    Recorder rec;
    rec.setText(TwoColumnText());
    RecorderWindow w(P, rec);
    w.chartWindow()->resize(900, 700);
    w.chartWindow()->show();
    TempFolder dir;
    for (const char* name : {"c.svg", "c.pdf", "c.png"}) {
        SCOPED_TRACE(name);
        const std::string path = dir / name;
        QString error;
        ExpectSavesOntoAFullDiskKeepTheOlderFile(path, [&] {
            error.clear();
            const bool saved = w.chartWindow()->savePicture(QString::fromStdString(path), error);
            EXPECT_EQ(error.isEmpty(), saved) << error.toStdString();
            return saved;
        }, std::string(name) == "c.pdf" ? 3 : 1);
    }
}

// A run records into the editor and, with the chart shown, point by point into the chart.
TEST(RecorderWindow, RunFillsEditorAndChart) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = MakeWall({{0.2, 1.0f, 1.0f, 10}}, 1.0, 4, 20.0, 0.13f, 0.0, 0.04f);
    P->TransientRun = false;
    P->FlowErrLimit = 1e-6f;
    ValidateFunctions(*P);
    PrepareCalculation(*P);
    P->TimeStep = P->StableTimeStep;
    P->Opt.Updateindex = 0;
    P->UpdateIters = 20;
    P->NumRecColumns = 1;
    P->RecColumns[1].colkind = 2;
    P->RecColumns[1].px = 0.1f, P->RecColumns[1].py = 0.5f;
    Recorder rec;
    RecorderWindow w(*P, rec);
    w.show();
    QTest::mouseClick(Child<QCheckBox>(w, "Enabledbtn"), Qt::LeftButton);
    ASSERT_TRUE(P->Opt.RecordEnabled);
    MenuItem(w, QStringLiteral("&Graphics"))->trigger();
    ASSERT_TRUE(w.chartWindow()->isVisible());

    struct Obs : RunObserver {
        Recorder& r;
        explicit Obs(Recorder& rr) : r(rr) {}
        void refresh(Problem& Pr, const SolveDisplay& d) override { RecorderRefresh(r, Pr, d); }
    } obs(rec);
    w.DisableItems();
    ASSERT_EQ(RunCalculation(*P, &obs, false).end, RunEnd::Finished);
    w.EnableItems();
    EXPECT_EQ(w.editorText().toStdString(), rec.text());
    int rows = 0;
    for (const std::string& l : rec.lines())
        if (!l.empty() && l[0] != '%') ++rows;
    ASSERT_GT(rows, 3);
    const auto points = Points(SeriesNamed(w.chartWindow()->chart(), QStringLiteral("Default (1)")));
    ASSERT_EQ(static_cast<int>(points.size()), rows);
    EXPECT_EQ(points.back().x(), P->IterCount);
    // The mid-plane of the wall at steady state: 20 °C − q·(0.13 + 0.1).
    EXPECT_NEAR(points.back().y(), 20 - 20 / (0.13 + 0.2 + 0.04) * 0.23, 2e-3);
    EXPECT_EQ(w.chartWindow()->bottomTitle(), QStringLiteral("Iteration"));
    EXPECT_TRUE(SaveScreenshot(&w, "recorder-window.png"));
}

// The column table: the count field limits itself to 25 with the box, the kind list sets the
// kind and shows "..." for the list kinds, and the "Data" cell opens the boundary dialog.
TEST(RecorderWindow, ColumnTableAndListDialog) {
    ScriptedHost h;
    ScopedHost scope(h);
    Problem P;
    P.NumBounds = 10;
    Recorder rec;
    RecorderWindow w(P, rec);
    w.show();
    auto* count = Child<QSpinBox>(w, "L_NumOfAreas");
    SetSpin(count, 3);
    EXPECT_EQ(P.NumRecColumns, 3);
    auto* table = Child<QTableWidget>(w, "OvcTable1");
    EXPECT_EQ(table->rowCount(), 3);
    SetSpin(count, 25);
    EXPECT_EQ(P.NumRecColumns, 25);
    EXPECT_EQ(table->rowCount(), 25);
    QTest::keyClick(count, Qt::Key_Up);
    EXPECT_EQ(P.NumRecColumns, 25);
    EXPECT_EQ(count->value(), 25);
    ASSERT_FALSE(h.infos.empty());
    EXPECT_EQ(h.infos.back(), "Max number of columns is 25");

    auto* kind = Child<QComboBox>(w, "kind2");
    kind->setFocus();
    kind->setCurrentIndex(1);
    emit kind->activated(1);
    EXPECT_EQ(P.RecColumns[2].colkind, 1);
    EXPECT_EQ(table->item(1, 2)->text(), QStringLiteral("..."));
    EXPECT_EQ(table->item(1, 3)->text(), QString());

    QString countText;
    OnModal([&](QDialog* d) {
        auto* field = d->findChild<QLineEdit*>(QStringLiteral("L_Boundstring"));
        ASSERT_NE(field, nullptr);
        field->clear();
        QTest::keyClicks(field, QStringLiteral("3 3 1-2 99"));
        countText = d->findChild<QLabel*>(QStringLiteral("CountLabel"))->text();
        d->accept();
    });
    table->setCurrentCell(1, 2);
    EXPECT_EQ(countText, QStringLiteral("(3 OK)"));
    EXPECT_EQ(P.RecColumns[2].boundlist, "3 3 1-2 99");
    EXPECT_EQ(P.RecColumns[2].nbounds, 3);
    EXPECT_EQ(P.RecColumns[2].bounds[1], 3);
    EXPECT_EQ(table->currentColumn(), 1);

    // Right from the last column moves to the first column of the next row, from the last
    // row back to the first.
    table->setFocus();
    table->setCurrentCell(0, 4);
    QTest::keyClick(table, Qt::Key_Right);
    EXPECT_EQ(table->currentRow(), 1);
    EXPECT_EQ(table->currentColumn(), 0);
    table->setCurrentCell(table->rowCount() - 1, 4);
    QTest::keyClick(table, Qt::Key_Right);
    EXPECT_EQ(table->currentRow(), 0);

    // A point column takes its x and y from the cells.
    auto* kind3 = Child<QComboBox>(w, "kind3");
    kind3->setCurrentIndex(2);
    emit kind3->activated(2);
    table->item(2, 3)->setText(QStringLiteral("0.25"));
    EXPECT_FLOAT_EQ(P.RecColumns[3].px, 0.25f);
}

// Validation from the menu shows its status; a bad line puts the caret at its end.
TEST(RecorderWindow, ValidateShowsStatusAndMarksTheLine) {
    ScriptedHost h;
    ScopedHost scope(h);
    Problem P;
    Recorder rec;
    RecorderWindow w(P, rec);
    w.show();
    auto* editor = Child<QPlainTextEdit>(w, "EditSteps");
    editor->setFocus();
    TypeLines(editor, {"0 1", "5 2", "5 3"});
    EXPECT_EQ(rec.lines().size(), 4u);
    EXPECT_EQ(w.statusText(), QStringLiteral(" Not validated"));
    MenuItem(w, QStringLiteral("&Validate"))->trigger();
    EXPECT_EQ(w.statusText(), QStringLiteral(" Error: Time should be greater than previous step time"));
    EXPECT_EQ(editor->textCursor().blockNumber(), 2);
    editor->selectAll();
    TypeLines(editor, {"0 1", "5 2"});
    MenuItem(w, QStringLiteral("&Validate"))->trigger();
    EXPECT_EQ(w.statusText(), QStringLiteral(" Validation OK. Number of steps: 2"));
}

// File > Open of a record file that jobs grew past what the editor holds (past 64 MiB with
// 25 columns, past a million lines with one): a box says plainly that the editor does not
// open it, how large it is against what the editor holds, and that the file stays as it is;
// the editor keeps its rows, the recorder its file name, and the file its bytes.
TEST(RecorderWindow, OpenOfAFileLargerThanTheEditorHoldsSaysSo) {
    ScriptedHost h;
    ScopedHost scope(h);
    TempFolder dir;
    Problem P;
    P.CurrentFileName = dir / "transient.DAT";
    Recorder rec;
    RecorderWindow w(P, rec);
    std::string error;
    rec.setText(TwoColumnText());
    ASSERT_TRUE(rec.SaveToFile(dir / "run.rec", error)) << error;
    const std::string big = dir / "TRANSIENT.REC";
    w.chooser = [&](bool, std::string& name) {
        name = big;
        return true;
    };
    struct Case {
        int columns, rows, jobs;
        std::string size;  // what the box says of the file and of the editor
    };
    // Each job adds a CR LF before each of its lines: the start line, the heading, its rows
    // and the empty line after the last row.
    const Case cases[] = {
        {1, 87600, 12,
         "its " + std::to_string(12 * (87600 + 3)) + " lines are more than the recorder's editor holds (1000000)"},
        {25, 17520, 10, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        std::filesystem::remove(big);
        ASSERT_EQ(GrowRecordFile(big, c.columns, c.rows, 180, c.jobs), "");
        const std::string bytes = ReadBytes(big);
        const std::string size = c.size.empty() ? "its " + std::to_string(bytes.size()) +
                                                      " bytes are more than the recorder's editor holds (64 MiB)"
                                                : c.size;
        h.infos.clear();
        const std::string before = rec.text();
        MenuItem(w, QStringLiteral("&Open..."))->trigger();
        ASSERT_EQ(h.infos.size(), 1u);
        EXPECT_EQ(h.infos[0], big + " is not opened: " + size +
                                  ". The file is left as it is; batch jobs go on adding their rows to it.");
        EXPECT_EQ(rec.text(), before);
        EXPECT_EQ(w.editorText().toStdString(), before);
        EXPECT_EQ(rec.RecFileName, dir / "run.rec");
        EXPECT_EQ(ReadBytes(big), bytes);
    }
}

// Save As proposes the data file's name with ".rec"; Open loads a file and names it in the
// caption; closing asks about unsaved rows.
TEST(RecorderWindow, SaveOpenAndCloseQuestion) {
    ScriptedHost h;
    ScopedHost scope(h);
    TempFolder dir;
    Problem P;
    P.CurrentFileName = dir / "wall.DAT";
    Recorder rec;
    RecorderWindow w(P, rec);
    std::string proposed;
    w.chooser = [&](bool save, std::string& name) {
        if (save) proposed = name;
        name = dir / "run.rec";
        return true;
    };
    rec.setText(TwoColumnText());
    MenuItem(w, QStringLiteral("Save &As..."))->trigger();
    EXPECT_EQ(proposed, dir / "WALL.rec");
    EXPECT_TRUE(std::filesystem::exists(dir / "run.rec"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Record - RUN.REC     "));
    EXPECT_TRUE(w.MyCloseQuery());  // saved: nothing to ask
    EXPECT_TRUE(h.questions.empty());

    rec.clear();
    h.answers = {Answer::No};
    MenuItem(w, QStringLiteral("&Open..."))->trigger();
    EXPECT_EQ(w.editorText().toStdString(), rec.text());
    EXPECT_EQ(rec.lines().size(), 17u);

    rec.setText("1 2\n");
    h.answers = {Answer::Cancel};
    EXPECT_FALSE(w.MyCloseQuery());
    EXPECT_EQ(h.questions.back(), "Do you wish to save the record list?");
    h.answers = {Answer::No};
    EXPECT_TRUE(w.MyCloseQuery());

    h.answers = {Answer::Yes};
    w.ClearList();
    EXPECT_TRUE(rec.empty());
    EXPECT_EQ(h.questions.back(), "Do you want to clear the record list?");
}

// File > Open of a record file whose lock holds the note of a job that ended while adding its
// rows: the editor, and so the chart, holds the rows before them only, and the status line
// says why. Once the next job has mended the file, it opens whole again.
TEST(RecorderWindow, OpenLeavesOutTheRowsOfAJobThatEndedWhileAddingThem) {
    ScriptedHost h;
    ScopedHost scope(h);
    TempFolder dir;
    Problem P;
    P.CurrentFileName = dir / "transient.DAT";
    Recorder rec;
    RecorderWindow w(P, rec);
    const std::string path = dir / "TRANSIENT.REC";
    w.chooser = [&](bool, std::string& name) {
        name = path;
        return true;
    };
    const std::string before = "\r\n% NODRA 9.01, input file:TRANSIENT.DAT\r\n% t       q [W/m]\r\n0       1\r\n";
    std::ofstream(path, std::ios::binary) << before;
    std::vector<std::string> block = {"", "% t       q [W/m]"};
    for (int k = 1; k <= 400; ++k) block.push_back(std::to_string(k) + "       1.5");
    // Ended where the file's first page ends: a job killed leaves whole pages of its rows.
    const int status = EndJobWhileAdding(path, block, 4096);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;

    MenuItem(w, QStringLiteral("&Open..."))->trigger();
    EXPECT_EQ(w.editorText().toStdString(), "\n% NODRA 9.01, input file:TRANSIENT.DAT\n% t       q [W/m]\n0       1\n");
    EXPECT_EQ(w.statusText().toStdString(),
              " The last " + std::to_string(4096 - before.size()) + " bytes of TRANSIENT.REC are not shown: they are rows that a job is adding, or was adding "
              "when it stopped (the next job on the file then cuts them off).");

    // The file mended: the rows of the next job are shown with the rest.
    std::string error;
    ASSERT_TRUE(NextJobAdds(path, {block.begin(), block.begin() + 3}, error)) << error;
    MenuItem(w, QStringLiteral("&Open..."))->trigger();
    EXPECT_EQ(rec.lines().size(), 8u);
    EXPECT_EQ(rec.lines()[7], "1       1.5");
    EXPECT_EQ(rec.loadNote, "");
    // Nothing is left out now, and the status line no longer says so.
    EXPECT_EQ(w.statusText().toStdString(), "");
}

// The window's Save takes the record file's turn, as a job adding its rows does, and never
// replaces unasked a file that changed since the window read it: rows a job added meanwhile
// stay with No and go only with Yes. A job that holds the turn while Save is chosen adds its
// rows first; the window then finds them and asks.
TEST(RecorderWindow, SaveNeverReplacesRowsAJobAddedSinceUnasked) {
    ScriptedHost h;
    ScopedHost scope(h);
    TempFolder dir;
    Problem P;
    P.CurrentFileName = dir / "transient.DAT";
    Recorder rec;
    RecorderWindow w(P, rec);
    const std::string path = dir / "AUTUMN.REC";
    w.chooser = [&](bool, std::string& name) {
        name = path;
        return true;
    };
    ASSERT_EQ(GrowRecordFile(path, 2, 50, 600, 2), "");
    const auto lines = [](const std::string& bytes) { return std::count(bytes.begin(), bytes.end(), '\n'); };
    const std::string read = ReadBytes(path);
    MenuItem(w, QStringLiteral("&Open..."))->trigger();
    const std::string typed = rec.text() + "x";
    auto* editor = Child<QPlainTextEdit>(w, "EditSteps");
    const auto typeOne = [&] {
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor, QStringLiteral("x"));
    };

    // A job adds its rows; a character is typed; Save (Ctrl+S) asks, and No keeps the rows.
    ASSERT_EQ(GrowRecordFile(path, 2, 50, 600, 1), "");
    const std::string grown = ReadBytes(path);
    ASSERT_GT(lines(grown), lines(read));
    typeOne();
    h.answers = {Answer::No};
    QAction* save = MenuItem(w, QStringLiteral("&Save"));
    EXPECT_EQ(save->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    save->trigger();
    ASSERT_EQ(h.questions.size(), 1u);
    EXPECT_EQ(h.questions[0], "The record file AUTUMN.REC has changed since it was read here: " +
                                  std::to_string(grown.size() - read.size()) +
                                  " bytes were added to its end (the rows of a job).\nReplace it with the text of this "
                                  "window? What it has gained since is then lost.");
    EXPECT_EQ(ReadBytes(path), grown);
    EXPECT_TRUE(rec.modified);

    // Yes: the window's text replaces it; a Save after that asks nothing.
    h.answers = {Answer::Yes};
    save->trigger();
    EXPECT_EQ(h.questions.size(), 2u);
    std::string expected;
    for (char c : typed) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(ReadBytes(path), expected);
    typeOne();
    save->trigger();
    EXPECT_EQ(h.questions.size(), 2u);

    // A job that holds the turn when Save is chosen: its rows arrive, and are asked about.
    std::atomic<bool> holding{false};
    std::string jobError;
    std::thread job([&] {
        FileLock turn(path);
        if (!turn.acquire(5, jobError)) return;
        holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        const std::vector<std::string> block = {"", "% t       q [W/m]", "0       1", "600     2"};
        RecordFileMark found;
        AppendToRecordFile(path, block, "% name", found, jobError, &turn);
    });
    while (!holding && jobError.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::string saved = ReadBytes(path);
    typeOne();
    h.answers = {Answer::No};
    save->trigger();
    job.join();
    EXPECT_EQ(jobError, "");
    EXPECT_EQ(h.questions.size(), 3u);
    const std::string now = ReadBytes(path);
    EXPECT_EQ(now.substr(0, saved.size()), saved);
    EXPECT_NE(now.find("\r\n0       1\r\n600     2", saved.size()), std::string::npos) << now.substr(saved.size());
}

// Whether rows are recorded and in which format are kept in the data file: a change of either
// is a change of the problem that Exit, New and Open ask about.
TEST(RecorderWindow, SettingsTheDataFileKeepsMarkTheProblemChanged) {
    auto P = MakeWall({{0.2, 1.0f, 1.0f, 10}}, 1.0, 4, 20.0, 0.13f, 0.0, 0.04f);
    Recorder rec;
    RecorderWindow w(*P, rec);
    w.show();
    P->DataSaved = true;
    QTest::mouseClick(Child<QCheckBox>(w, "Enabledbtn"), Qt::LeftButton);
    EXPECT_FALSE(P->DataSaved);
    P->DataSaved = true;
    MenuItem(w, QStringLiteral("Scientific format"))->trigger();
    EXPECT_FALSE(P->DataSaved);
}
