/*
 * Drives the data logger through whole runs and compares the CSV files it leaves with the expected
 * bytes. A run opens the files, writes one record per second and closes them; the header goes out
 * with the first accepted record, not on opening. File names, start and stop lines and the change
 * of day follow the installed clock, while the time in a row is the second of the day passed with
 * the record. The logger works on the test's settings object, so a flag changed during a run acts
 * on the next call.
 */
#include "records/DataLogger.h"

#include "platform/Process.h"
#include "tests/records/RecordsTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace vantorel::test;

namespace {

// Stands in for the main window: it gives the logger its folder, the channel processing and the
// frequency spans, and counts the sidebar updates so that a test can tell how often the logger
// asked for one.
class FakeFrame : public DataLogFrame {
public:
    std::filesystem::path Folder;
    int Processing = 2;
    int SidebarUpdates = 0;

    std::filesystem::path DataLogFolder() const override { return Folder; }
    int ChannelProcessing() const override { return Processing; }
    // The two channels have different spans, so a header that took the wrong channel's would show
    // in the file.
    float HistoryDataStartFreq(int channel) const override { return channel == 0 ? 20.0f : 1.0f; }
    float HistoryDataStopFreq(int channel) const override { return channel == 0 ? 20000.0f : 1000.0f; }
    void UpdateSidebarButtons() override { ++SidebarUpdates; }
};

// Gives both channels the same values, nearly all different from each other, so that a value in
// the wrong column is noticed. 212 F is exactly 100 C, and the fractions are exact in binary, so
// six decimals print them without rounding.
SecondValues MakeValues(float peakFrequency, float avgLevel) {
    SecondValues values;
    for (ChannelValues& c : values.Channel) {
        c.PeakFrequency = peakFrequency;
        c.AvgLevel = avgLevel;
        c.PeakLevel = 12.5f;
        c.Velocity = 3.25f;
        c.AvgLevelA = 40.0f;
        c.AvgLevelB = 41.0f;
        c.AvgLevelC = 42.0f;
        c.TemperatureF = 212.0f;
        c.Humidity = 45.5f;
        c.Lux = 300.0f;
    }
    return values;
}

std::vector<std::filesystem::path> CsvFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    // A directory iterator gives no fixed order; sorting makes the list comparable, and with dated
    // names it puts the earlier day first.
    std::sort(files.begin(), files.end());
    return files;
}

class DataLoggerTest : public ::testing::Test {
protected:
    // The common start is a run at 10:15:00 with channel 0 logging two items and channel 1 left as
    // DataLogSettings makes it. FilenameFormat 1 puts date and time into the file name; the tests
    // that need the fixed name set 2.
    DataLoggerTest() : m_clock(LocalDate(2024, 3, 5, 10, 15, 0)) {
        m_frame.Folder = m_folder.Path() / "Log";
        std::filesystem::create_directory(m_frame.Folder);
        m_settings.IncludeHeaderFlag = 1;
        m_settings.IncludeTimeStampFlag = 1;
        m_settings.FilenameFormat = 1;
        m_settings.Active = 1;
        DataLogChannel& microphone = m_settings.Channel[0];
        microphone.Enable = 1;
        microphone.LogFileName = "Microphone";
        microphone.DataItem[DataLogPeakFrequency] = 1;
        microphone.DataItem[DataLogAvgLevel] = 1;
    }

    TempFolder m_folder;
    InstalledClock m_clock;
    FakeFrame m_frame;
    DataLogSettings m_settings;
};

TEST_F(DataLoggerTest, WritesHeaderRowsAndStopLineByteForByteWhateverTheLocale) {
    ScopedDecimalCommaLocale decimalComma;
    {
        DataLogger logger(m_settings, m_frame);
        logger.OpenDataLogFiles();
        ASSERT_TRUE(logger.IsFileOpen(0));
        EXPECT_FALSE(logger.IsFileOpen(1));
        // The name carries the time of opening, 10:15:00, whereas the start line below says
        // 10:15:01, because the header is written with the first record.
        EXPECT_EQ(logger.FilePath(0), m_frame.Folder / "Microphone_2024_03_05_101500.csv");
        m_clock.Advance(1000);
        const SecondValues values = MakeValues(1234.5f, 45.125f);
        logger.WriteDataLogRecord(0, 10 * 3600 + 15 * 60 + 1, &values);
        m_clock.Advance(1000);
        logger.WriteDataLogRecord(0, 10 * 3600 + 15 * 60 + 2, &values);
        // Closing 60 s after the last row, at 10:15:02 + 0:01:00, gives the stop time 10:16:02:
        // the line tells when the file was closed, not when the last record came.
        m_clock.Advance(60000);
        logger.CloseDataLogFiles();
        EXPECT_FALSE(logger.IsFileOpen(0));
    }
    EXPECT_EQ(ReadBytes(m_frame.Folder / "Microphone_2024_03_05_101500.csv"),
              "Logging Start Time: March 05 2024 10:15:01\r\n"
              "Frequency Span:   20.0 Hz to 20000.0 Hz\r\n"
              "Time,Peak Freq,Avg SPL Level\r\n"
              "10:15:01,1234.500000,45.125000\r\n"
              "10:15:02,1234.500000,45.125000\r\n"
              "Logging Stop Time: March 05 2024 10:16:02\r\n");
}

TEST_F(DataLoggerTest, EveryItemHasItsTitleAndValueOnEachChannel) {
    for (DataLogChannel& channel : m_settings.Channel) {
        channel.Enable = 1;
        channel.DataItem.fill(1);  // codes without a column are left out
    }
    m_settings.Channel[1].LogFileName = "Accelerometer";
    // Without this flag the start and stop lines are left out along with the time of each row.
    m_settings.IncludeTimeStampFlag = 0;
    DataLogger logger(m_settings, m_frame);
    logger.OpenDataLogFiles();
    const SecondValues values = MakeValues(100.0f, 50.0f);
    logger.WriteDataLogRecord(0, 5, &values);
    logger.WriteDataLogRecord(1, 5, &values);
    const std::filesystem::path microphone = logger.FilePath(0);
    const std::filesystem::path accelerometer = logger.FilePath(1);
    logger.CloseDataLogFiles();
    EXPECT_EQ(ReadBytes(microphone),
              "Frequency Span:   20.0 Hz to 20000.0 Hz\r\n"
              "Time,Peak Freq,Peak SPL Level,Avg SPL Level,Avg SPL Level (A),Avg SPL Level (B),Avg SPL Level (C),"
              "Temperature (F),Temperature (C),Humidity (Pct),Light (Lux),Velocity ums\r\n"
              "100.000000,12.500000,50.000000,40.000000,41.000000,42.000000,212.000000,100.000000,45.500000,"
              "300.000000,3.250000\r\n");
    EXPECT_EQ(ReadBytes(accelerometer),
              "Frequency Span:    1.0 Hz to 1000.0 Hz\r\n"
              "Time,Peak Freq,Accel mG,N/A,Avg ACCEL Level (A),Avg VIB Level (B),Avg VIB Level (C),"
              "Temperature (F),Temperature (C),Humidity (Pct),Light (Lux),Velocity ums\r\n"
              "100.000000,12.500000,50.000000,40.000000,41.000000,42.000000,212.000000,100.000000,45.500000,"
              "300.000000,3.250000\r\n");
}

TEST_F(DataLoggerTest, EqualPrefixesGetLeftAndRightAndSlashAndStarAreReplaced) {
    struct Case {
        std::string Left, Right, ExpectedLeft, ExpectedRight;
    };
    // The prefixes are compared without regard to case, and _L and _R are added only when they are
    // equal. A slash becomes v and a star x, so "a/b" and "A/B" give avb_L and AvB_R. Two empty
    // names count as equal as well.
    const Case cases[] = {
        {"Microphone", "microphone", "Microphone_L", "microphone_R"},
        {"m/s*2", "Accel", "mvsx2", "Accel"},
        {"a/b", "A/B", "avb_L", "AvB_R"},
        {"../up", "x", "..vup", "x"},
        {"", "", "_L", "_R"},
    };
    for (const Case& c : cases) {
        m_settings.Channel[0].LogFileName = c.Left;
        m_settings.Channel[1].LogFileName = c.Right;
        const std::array<std::string, 2> prefixes = DataLogFilePrefixes(m_settings);
        EXPECT_EQ(prefixes[0], c.ExpectedLeft) << c.Left;
        EXPECT_EQ(prefixes[1], c.ExpectedRight) << c.Right;
    }

    // The same rule on real files: both are opened at the same time stamp, so on a file system
    // that ignores case the suffix alone keeps them apart.
    m_settings.Channel[0].LogFileName = "Microphone";
    m_settings.Channel[1].LogFileName = "microphone";
    m_settings.Channel[1].Enable = 1;
    m_settings.Channel[1].DataItem[DataLogPeakFrequency] = 1;
    DataLogger logger(m_settings, m_frame);
    logger.OpenDataLogFiles();
    EXPECT_EQ(logger.FilePath(0).filename(), "Microphone_L_2024_03_05_101500.csv");
    EXPECT_EQ(logger.FilePath(1).filename(), "microphone_R_2024_03_05_101500.csv");
    EXPECT_EQ(logger.FilePath(1).parent_path(), m_frame.Folder);
}

TEST_F(DataLoggerTest, AcrossMidnightEverySecondLandsInExactlyOneOfTwoFiles) {
    // Six steps from 23:59:57 reach 00:00:02, three seconds on each side of midnight.
    m_clock.Set(LocalDate(2024, 3, 5, 23, 59, 57));
    DataLogger logger(m_settings, m_frame);
    logger.OpenDataLogFiles();
    const std::filesystem::path first = logger.FilePath(0);
    std::filesystem::path second;
    // The acquisition step: the day test, then the record of that second.
    for (int step = 0; step < 6; ++step) {
        const std::int64_t now = LocalDate(2024, 3, 5, 23, 59, 57) + step;
        m_clock.Set(now);
        // The day test has to come before the record. The other way round, the row of 00:00:00
        // would go into the old day's file.
        if (logger.StartNewDayIfNeeded()) second = logger.FilePath(0);
        const SecondValues values = MakeValues(static_cast<float>(step), 1.0f);
        logger.WriteDataLogRecord(0, GetSecondsOfDay(now), &values);
    }
    logger.CloseDataLogFiles();
    // Comparing the whole list also proves that the later steps of the new day opened no third
    // file.
    ASSERT_EQ(CsvFiles(m_frame.Folder), (std::vector<std::filesystem::path>{first, second}));
    EXPECT_EQ(second.filename(), "Microphone_2024_03_06_000000.csv");
    // The old file is closed by the first step of the new day, so its stop line already carries
    // 00:00:00 of March 6.
    EXPECT_EQ(ReadBytes(first),
              "Logging Start Time: March 05 2024 23:59:57\r\n"
              "Frequency Span:   20.0 Hz to 20000.0 Hz\r\n"
              "Time,Peak Freq,Avg SPL Level\r\n"
              "23:59:57,0.000000,1.000000\r\n"
              "23:59:58,1.000000,1.000000\r\n"
              "23:59:59,2.000000,1.000000\r\n"
              "Logging Stop Time: March 06 2024 00:00:00\r\n");
    EXPECT_EQ(ReadBytes(second),
              "Logging Start Time: March 06 2024 00:00:00\r\n"
              "Frequency Span:   20.0 Hz to 20000.0 Hz\r\n"
              "Time,Peak Freq,Avg SPL Level\r\n"
              "00:00:00,3.000000,1.000000\r\n"
              "00:00:01,4.000000,1.000000\r\n"
              "00:00:02,5.000000,1.000000\r\n"
              "Logging Stop Time: March 06 2024 00:00:02\r\n");
}

TEST_F(DataLoggerTest, PythonsCsvModuleReadsTheRowsBack) {
    m_settings.Channel[0].DataItem[DataLogTemperatureC] = 1;
    DataLogger logger(m_settings, m_frame);
    logger.OpenDataLogFiles();
    for (int s = 0; s < 3; ++s) {
        const SecondValues values = MakeValues(1000.0f + s, 40.25f);
        // The rows are given 10:00:00 onwards while the clock stands at 10:15:00. The output below
        // shows both: the rows keep the second passed in, the start and stop lines take the clock.
        logger.WriteDataLogRecord(0, 36000 + s, &values);
    }
    const std::filesystem::path path = logger.FilePath(0);
    logger.CloseDataLogFiles();

    const std::filesystem::path script = m_folder.Path() / "read.py";
    // Opening with newline='' leaves the CR LF to the csv module. Joining with a bar shows where
    // the module split the fields, which printing the line itself would not.
    WriteBytes(script,
               "import csv, sys\n"
               "with open(sys.argv[1], newline='') as f:\n"
               "    for row in csv.reader(f):\n"
               "        print('|'.join(row))\n");
    const std::filesystem::path output = m_folder.Path() / "rows.txt";
    ASSERT_EQ(platform::RunProgram({PythonProgram(), script.string(), path.string()},
                                   platform::ProcessOptions{output, std::nullopt}),
              0);
    EXPECT_EQ(ReadBytes(output),
              "Logging Start Time: March 05 2024 10:15:00\n"
              "Frequency Span:   20.0 Hz to 20000.0 Hz\n"
              "Time|Peak Freq|Avg SPL Level|Temperature (C)\n"
              "10:00:00|1000.000000|40.250000|100.000000\n"
              "10:00:01|1001.000000|40.250000|100.000000\n"
              "10:00:02|1002.000000|40.250000|100.000000\n"
              "Logging Stop Time: March 05 2024 10:15:00\n");
}

TEST_F(DataLoggerTest, EachRowIsOnDiskWhenTheCallReturns) {
    DataLogger logger(m_settings, m_frame);
    logger.OpenDataLogFiles();
    const SecondValues values = MakeValues(1.0f, 2.0f);
    logger.WriteDataLogRecord(0, 1, &values);
    // Read while the logger still has the file open: the row can be there only if the call itself
    // wrote it out, so a crash later loses no finished row.
    const std::string afterOne = ReadBytes(logger.FilePath(0));
    EXPECT_TRUE(afterOne.ends_with("00:00:01,1.000000,2.000000\r\n")) << afterOne;
    logger.WriteDataLogRecord(0, 2, &values);
    // The second call adds its row and nothing else; the header is not repeated.
    EXPECT_EQ(ReadBytes(logger.FilePath(0)), afterOne + "00:00:02,1.000000,2.000000\r\n");
}

TEST_F(DataLoggerTest, MissingFolderIsCreatedOnYes) {
    // Two levels are missing here, so the parent folder has to be created too.
    m_frame.Folder = m_folder.Path() / "new" / "Log";
    MessageBoxRecorder recorder(platform::MessageBoxResult::Yes);
    DataLogger logger(m_settings, m_frame);
    logger.OpenDataLogFiles();
    ASSERT_EQ(recorder.Shown().size(), 1u);
    EXPECT_EQ(recorder.Shown()[0].text, "The data logging folder does not exist:\r\r     " + m_frame.Folder.string() +
                                            "\r\rDo you want to create this folder for you?");
    EXPECT_EQ(recorder.Shown()[0].caption, "Vantorel");
    EXPECT_EQ(recorder.Shown()[0].buttons, platform::MessageBoxButtons::YesNo);
    EXPECT_EQ(recorder.Shown()[0].icon, platform::MessageBoxIcon::Question);
    EXPECT_TRUE(std::filesystem::is_directory(m_frame.Folder));
    EXPECT_TRUE(logger.IsFileOpen(0));
}

// Refusing, or a folder that cannot be made, is one answer for the day: the
// acquisition step's day test does not reopen and ask again at every step.
TEST_F(DataLoggerTest, MissingFolderIsAskedOncePerDay) {
    // A regular file where a folder is needed: no folder can be created below it, for root either.
    WriteBytes(m_folder.Path() / "file", "x");
    const struct {
        std::filesystem::path Folder;
        platform::MessageBoxResult Answer;
        std::size_t Messages;
    } cases[] = {
        {m_folder.Path() / "refused", platform::MessageBoxResult::No, 1},
        {m_folder.Path() / "file" / "Log", platform::MessageBoxResult::Yes, 2},  // question, then the failure
    };
    for (const auto& c : cases) {
        // The case before this one ended on March 6, so the clock goes back first.
        m_clock.Set(LocalDate(2024, 3, 5, 10, 0, 0));
        m_frame.Folder = c.Folder;
        MessageBoxRecorder recorder(c.Answer);
        DataLogger logger(m_settings, m_frame);
        logger.ResumeDataLogging();
        // 50 steps of 100 ms are 5 s of acquisition in which no further message may appear.
        for (int step = 0; step < 50; ++step) {
            m_clock.Advance(100);
            EXPECT_FALSE(logger.StartNewDayIfNeeded());
        }
        EXPECT_FALSE(logger.IsFileOpen(0));
        ASSERT_EQ(recorder.Shown().size(), c.Messages) << c.Folder;
        if (c.Messages == 2) {
            EXPECT_TRUE(recorder.Shown()[1].text.starts_with("The data logging folder could not be created:"));
            EXPECT_EQ(recorder.Shown()[1].icon, platform::MessageBoxIcon::Error);
        }
        m_clock.Set(LocalDate(2024, 3, 6, 0, 0, 1));
        // The new day counts as started although no file could be opened. The question comes once
        // more, so the totals become 2 and 4.
        EXPECT_TRUE(logger.StartNewDayIfNeeded());
        EXPECT_EQ(recorder.Shown().size(), 2 * c.Messages) << "asked again on the next day";
    }
}

TEST_F(DataLoggerTest, ChannelsWithoutAnalyserOpenNothingAndRefuseTitlesAndValues) {
    const struct {
        int Processing;
        bool Channel0, Channel1;
    } cases[] = {{0, true, false}, {1, true, false}, {2, true, true}, {3, false, false}, {-1, false, false}};
    // Both channels are enabled with the same items, so the channel processing alone decides which
    // file is opened.
    m_settings.Channel[1] = m_settings.Channel[0];
    m_settings.Channel[1].LogFileName = "Accelerometer";
    const SecondValues values = MakeValues(1.0f, 2.0f);
    for (const auto& c : cases) {
        m_frame.Processing = c.Processing;
        DataLogger logger(m_settings, m_frame);
        logger.OpenDataLogFiles();
        EXPECT_EQ(logger.IsFileOpen(0), c.Channel0) << c.Processing;
        EXPECT_EQ(logger.IsFileOpen(1), c.Channel1) << c.Processing;
        std::string text;
        EXPECT_EQ(logger.GetDataLogColumnName(1, DataLogPeakFrequency, text), c.Channel1) << c.Processing;
        // A null pointer for the raw value is allowed; only the text is wanted here.
        EXPECT_EQ(logger.FormatDataLogValue(1, DataLogPeakFrequency, nullptr, values, text), c.Channel1);
        logger.CloseDataLogFiles();
        // The clock does not move, so each case would get the same file names; removing the files
        // gives the next case an empty folder.
        for (const auto& file : CsvFiles(m_frame.Folder)) std::filesystem::remove(file);
    }
}

TEST_F(DataLoggerTest, RawValueOnlyForFrequencyAndLevels) {
    DataLogger logger(m_settings, m_frame);
    const SecondValues values = MakeValues(1.5f, 2.5f);
    const struct {
        int Code;
        bool Valid, Raw;
    } cases[] = {{0, true, true},   {1, true, true},   {25, true, true},   {28, true, true},
                 {55, true, false}, {59, true, false}, {2, false, false}, {60, false, false}};
    for (const auto& c : cases) {
        // No test value is -1, so a raw value still at -1 afterwards was not written. The
        // temperature and the velocity are formatted as text but give no raw number, and codes 2
        // and 60 have no column at all.
        float raw = -1.0f;
        std::string text;
        EXPECT_EQ(logger.FormatDataLogValue(0, c.Code, &raw, values, text), c.Valid) << c.Code;
        EXPECT_EQ(raw != -1.0f, c.Raw) << c.Code;
    }
}

TEST_F(DataLoggerTest, WritesNothingWhenOffDisabledWithoutValuesOrWithoutColumns) {
    DataLogger logger(m_settings, m_frame);
    logger.OpenDataLogFiles();
    const std::filesystem::path path = logger.FilePath(0);
    const SecondValues values = MakeValues(1.0f, 2.0f);
    // Each of the five calls up to the check is turned away for a reason of its own: no values, a
    // channel above and one below the range, logging off, and the channel disabled. The flags are
    // set back in between so that the reasons do not mix.
    logger.WriteDataLogRecord(0, 1, nullptr);
    logger.WriteDataLogRecord(2, 1, &values);
    logger.WriteDataLogRecord(-1, 1, &values);
    m_settings.Active = 0;
    logger.WriteDataLogRecord(0, 1, &values);
    m_settings.Active = 1;
    m_settings.Channel[0].Enable = 0;
    logger.WriteDataLogRecord(0, 1, &values);
    EXPECT_EQ(ReadBytes(path), "") << "not even the header";
    m_settings.Channel[0].Enable = 1;
    m_settings.Channel[0].DataItem.fill(0);
    m_settings.Channel[0].DataItem[2] = 1;  // a code without a column
    // This record is accepted, so the header goes out, but with no column to fill the row is
    // dropped. 86400 is one past the last second of a day.
    logger.WriteDataLogRecord(0, 86400, &values);
    EXPECT_TRUE(ReadBytes(path).ends_with("Time,\r\n")) << "the header, but no empty row";
    m_settings.Channel[0].DataItem[0] = 1;
    logger.WriteDataLogRecord(0, 86400, &values);
    // The item switched on after the header adds its value to the row, but the title line already
    // written stays as it is.
    EXPECT_TRUE(ReadBytes(path).ends_with("Time,\r\n00:00:00,1.000000\r\n")) << "a late second as 0";
}

TEST_F(DataLoggerTest, ResumeSetsTheRunFlagsButKeepsTheUsersChannelChoice) {
    // Each flag starts at a value other than the one that resuming sets, so that none of the
    // checks below can pass by itself.
    m_settings.Active = 0;
    m_settings.FilenameFormat = 2;
    m_settings.OverwriteFlag = 1;
    m_settings.IncludeHeaderFlag = 0;
    m_settings.IncludeTimeStampFlag = 0;
    m_settings.Channel[0].Enable = 0;
    DataLogger logger(m_settings, m_frame);
    logger.ResumeDataLogging();
    EXPECT_EQ(m_settings.Active, 1);
    EXPECT_EQ(m_settings.FilenameFormat, 1);
    EXPECT_EQ(m_settings.OverwriteFlag, 0);
    EXPECT_EQ(m_settings.IncludeHeaderFlag, 1);
    EXPECT_EQ(m_settings.IncludeTimeStampFlag, 1);
    EXPECT_EQ(m_settings.Channel[0].Enable, 0);
    EXPECT_FALSE(logger.IsFileOpen(0));
    EXPECT_EQ(m_frame.SidebarUpdates, 1);

    m_settings.Channel[0].Enable = 1;
    // The first resume opened nothing because the channel was disabled; with the user's choice
    // changed, the second one opens the file.
    logger.ResumeDataLogging();
    EXPECT_TRUE(logger.IsFileOpen(0));
    logger.StopDataLogging();
    EXPECT_FALSE(logger.IsFileOpen(0));
    EXPECT_EQ(m_settings.Active, 1) << "logging resumes at the next start";
    // Two resumes and one stop, with one update each.
    EXPECT_EQ(m_frame.SidebarUpdates, 3);
}

TEST_F(DataLoggerTest, AppendsOrOverwritesAndFixedNamesStayInTheFolder) {
    m_settings.FilenameFormat = 2;
    m_settings.IncludeHeaderFlag = 0;
    m_settings.IncludeTimeStampFlag = 0;
    // Appending an absolute path to a folder with the path operator drops the folder. With the
    // slashes replaced, the name becomes vabsvname and the file stays inside it.
    m_settings.Channel[0].LogFileName = "/abs/name";
    const SecondValues values = MakeValues(1.0f, 2.0f);
    // Each run ends with the logger's destructor and no explicit close. The second run finds the
    // first one's file under the fixed name and appends to it.
    for (int run = 0; run < 2; ++run) {
        DataLogger logger(m_settings, m_frame);
        logger.OpenDataLogFiles();
        EXPECT_EQ(logger.FilePath(0), m_frame.Folder / "vabsvname.csv");
        logger.WriteDataLogRecord(0, 0, &values);
    }
    EXPECT_EQ(ReadBytes(m_frame.Folder / "vabsvname.csv"), "1.000000,2.000000\r\n1.000000,2.000000\r\n");
    // With the flag set, the two rows of the earlier runs are replaced by the one row of this run.
    m_settings.OverwriteFlag = 1;
    {
        DataLogger logger(m_settings, m_frame);
        logger.OpenDataLogFiles();
        logger.WriteDataLogRecord(0, 0, &values);
    }
    EXPECT_EQ(ReadBytes(m_frame.Folder / "vabsvname.csv"), "1.000000,2.000000\r\n");
}

// A station without an ID logs nothing: the files of a run started then open
// when the hold is lifted, and the first row is the first second after it.
TEST_F(DataLoggerTest, AHeldLoggerOpensNoFileUntilTheHoldIsLifted) {
    DataLogger logger(m_settings, m_frame);
    logger.HoldFiles(true);
    // Opening while held creates nothing, but the logger remembers that a run was started.
    logger.OpenDataLogFiles();
    const SecondValues values = MakeValues(1000.0f, 40.0f);
    // 36901 is 10:15:01. The row is dropped and not kept for later, which the search for that time
    // below confirms.
    logger.WriteDataLogRecord(0, 36901, &values);
    EXPECT_FALSE(logger.StartNewDayIfNeeded());
    EXPECT_FALSE(logger.IsFileOpen(0));
    EXPECT_TRUE(CsvFiles(m_frame.Folder).empty());

    m_clock.Advance(5000);
    // Lifting the hold opens the files of the remembered run without another call to open them.
    // The clock is then at 10:15:05, the second 36905 of the next record.
    logger.HoldFiles(false);
    ASSERT_TRUE(logger.IsFileOpen(0));
    logger.WriteDataLogRecord(0, 36905, &values);
    logger.CloseDataLogFiles();
    ASSERT_EQ(CsvFiles(m_frame.Folder).size(), 1u);
    const std::string text = ReadBytes(CsvFiles(m_frame.Folder)[0]);
    EXPECT_EQ(text.find("10:15:01"), std::string::npos);
    EXPECT_NE(text.find("10:15:05,1000.000000,40.000000"), std::string::npos) << text;

    // A run that stopped while held opens nothing when the hold ends.
    logger.HoldFiles(true);
    logger.OpenDataLogFiles();
    // Stopping also clears the remembered start, so there is nothing left to open when the hold is
    // lifted.
    logger.StopDataLogging();
    logger.HoldFiles(false);
    EXPECT_FALSE(logger.IsFileOpen(0));
}

TEST(DataLogActive, FollowsTheEnabledChannels) {
    const struct {
        std::uint8_t Left, Right;
        int InputChannels;
        std::uint8_t Active;
    } cases[] = {{0, 0, 2, 0}, {1, 0, 1, 1}, {0, 1, 1, 0}, {0, 1, 2, 1}, {1, 1, 2, 1}};
    for (const auto& c : cases) {
        DataLogSettings settings;
        settings.Channel[0].Enable = c.Left;
        settings.Channel[1].Enable = c.Right;
        // The failure text casts the flags to int because a stream prints an 8-bit integer as a
        // character.
        EXPECT_EQ(DataLogActiveFromChannels(settings, c.InputChannels), c.Active)
            << int(c.Left) << int(c.Right) << c.InputChannels;
    }
}

}  // namespace
