// The removal report: its entries, its message, the save dialog and the file.

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "KamoFixture.h"

namespace {

// Checks the removal report from its text to the saved bytes. The tests build a report with
// AppendReportEntry, pass it to PresentRemovalReport, then compare the recorded message and save
// request, and the file. The answer must be queued in saveAnswers before the call, because the
// dialog is answered within it. Files are read in binary, so that CR and LF are compared as
// written; one that cannot be opened reads as "".
std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class ReportTest : public KamoFixture {
 protected:
  void SetUp() override {
    config.WriteAliases("");
    config.WriteSettings();
    OpenWindow();
  }
  std::string DefaultName() const {
    std::string exe = Application->ExeName();
    // Keeps the folder with its slash: "/a/b/prog" gives "/a/b/" plus the name. Without a slash,
    // npos + 1 wraps to 0 and the bare name is left.
    return exe.substr(0, exe.rfind('/') + 1) + "KAMO_Zatrudnienie_Zmiana.TXT";
  }
};

TEST_F(ReportTest, TheWorkedExampleFileIsByteForByte) {
  std::string report;
  AppendReportEntry(report, "2003", "Zarzad\r\n Kadry\r Referent\r");
  std::string file = dir.File("raport.txt");
  boxes.saveAnswers = {file};
  form->PresentRemovalReport(report);

  // The literals are split because a hex escape takes every hex digit after it: "\x0A2003" would
  // swallow the year. The entry is 35 bytes, ending with the first of the two closing CRLFs;
  // saving adds the second, which makes 37.
  const std::string expected =
      "\x0D\x0A" "2003" "\x2C\x20" "Zarzad" "\x0D\x0A" " Kadry" "\x0D" " Referent" "\x0D" "\x0D\x0A" "\x0D\x0A";
  ASSERT_EQ(expected.size(), 37u);
  EXPECT_EQ(ReadFile(file), expected);

  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[0].kind, ShownBox::Message);
  EXPECT_EQ(boxes.shown[0].text, Cp("Usunięto zdublowane wpisy dotyczące danych:") + "\r\n" + report);
  const TSaveDialogRequest& asked = boxes.shown[1].request;
  EXPECT_EQ(asked.Title, Cp("Zapisz listę stanowisk do pliku :"));
  EXPECT_EQ(asked.FileName, DefaultName());
  EXPECT_EQ(asked.Filter, "pliki tekstowe|*.txt");
  EXPECT_EQ(asked.InitialDir, "c:\\");
  EXPECT_EQ(asked.DefaultExt, "");
  EXPECT_TRUE(asked.OverwritePrompt);
}

TEST_F(ReportTest, ATopUnitEntry) {
  std::string report;
  AppendReportEntry(report, "1999", "Zarzad\r\n");
  std::string file = dir.File("top");
  boxes.saveAnswers = {file};
  form->PresentRemovalReport(report);
  // The box puts a CRLF between heading and entry, while the file has no heading and one CRLF more
  // at its end.
  EXPECT_EQ(boxes.shown[0].text, Cp("Usunięto zdublowane wpisy dotyczące danych:") + "\r\n\r\n1999, Zarzad\r\n\r\n");
  EXPECT_EQ(ReadFile(file), "\r\n1999, Zarzad\r\n\r\n\r\n");
}

TEST_F(ReportTest, CancelledDialogWritesNothingAndTheNextOfferStartsFromTheDefault) {
  std::string report;
  AppendReportEntry(report, "2003", "Zarzad\r\n");
  std::string chosen = dir.File("bez_rozszerzenia");
  boxes.saveAnswers = {chosen, std::nullopt};
  form->PresentRemovalReport(report);
  EXPECT_TRUE(std::filesystem::exists(chosen));  // used as typed: no ".txt" added
  EXPECT_EQ(form->sdSave->FileName, chosen);
  form->PresentRemovalReport(report);
  ASSERT_EQ(boxes.shown.size(), 4u);
  // Each call shows a message and a dialog, so index 3 is the second dialog; it offers the
  // default, not the name chosen before.
  EXPECT_EQ(boxes.shown[3].request.FileName, DefaultName());
  EXPECT_EQ(form->sdSave->FileName, DefaultName());
  EXPECT_FALSE(std::filesystem::exists(DefaultName()));
}

TEST_F(ReportTest, AnExistingFileIsReplaced) {
  std::string file = dir.File("stary.txt");
  // Longer than the 20 bytes written over it, so any old content left behind would show. The
  // temporary stream closes at the end of the statement, before the report is saved.
  std::ofstream(file) << std::string(500, 'o');
  std::string report;
  AppendReportEntry(report, "2003", "Zarzad\r\n");
  boxes.saveAnswers = {file};
  form->PresentRemovalReport(report);
  EXPECT_EQ(ReadFile(file), report + "\r\n");
}

TEST_F(ReportTest, AFileThatCannotBeWrittenRaisesTheOperatingSystemsError) {
  std::string report;
  AppendReportEntry(report, "2003", "Zarzad\r\n");
  struct WriteCase {
    std::string name;
    const char* message;
  };
  // /dev/full can be opened but refuses the data with ENOSPC, 28 on Linux; the missing folder and
  // the directory already fail on opening.
  for (const auto& c : {WriteCase{"/dev/full", "I/O error 28"},
                        WriteCase{dir.File("no/such/folder.txt"), "Invalid filename"},
                        WriteCase{dir.Path().string(), "File access denied"}}) {
    boxes.saveAnswers = {c.name};
    try {
      form->PresentRemovalReport(report);
      // Reached only when nothing was thrown; the loop still goes on to the other cases.
      ADD_FAILURE() << c.name;
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

TEST_F(ReportTest, FiftyThousandEntriesGoIntoOneMessageAndOneFile) {
  std::string report;
  for (int i = 0; i < 50000; ++i) AppendReportEntry(report, std::to_string(2000 + i % 20), "Zarzad\r\n Kadry\r Referent\r");
  std::string file = dir.File("duzy.txt");
  boxes.saveAnswers = {file};
  form->PresentRemovalReport(report);
  // The 2 is the CRLF after the heading; the report itself is 50,000 entries of 35 bytes,
  // 1,750,000 in all.
  EXPECT_EQ(boxes.shown[0].text.size(), Cp("Usunięto zdublowane wpisy dotyczące danych:").size() + 2 + report.size());
  EXPECT_EQ(ReadFile(file), report + "\r\n");
}

}  // namespace
