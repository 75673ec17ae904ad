/*
 * Builds the route-parameter window. Its buttons back up the parameter files into a workbook,
 * convert the input workbook into text parameter files, and import or export LandXML. Other
 * buttons open the alignment, profile, section and chain-break editors, or the parameter folder.
 * Each action calls the workbook or LandXML code with the workspace and the message sink, then
 * reports in the location label where the files went. The file and choice dialogs are built once
 * in the constructor and reused, with their starting folder set again on each use. The form
 * registers under 参数.
 */
#include "screens/params/params_screen.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "exchange/landxml.h"
#include "params/route_workbook.h"
#include "platform/text_file.h"
#include "screens/app/app_context.h"
#include "screens/app/screen_registry.h"
#include "screens/app/widgets.h"
#include "version.h"

namespace rs {

namespace {

namespace fs = std::filesystem;

// Turns a filesystem path into display text through its UTF-8 form.
QString Path(const std::filesystem::path& p) { return QString::fromStdString(PathToUtf8(p)); }

QLabel* Label(QWidget* parent, const char* name, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromUtf8(name));
  return l;
}

}  // namespace

ParamsScreen::ParamsScreen(AppContext& app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
  setObjectName("参数");
  setWindowTitle("线路设计参数数据录入");
  auto* root = new QVBoxLayout(this);
  root->setSpacing(10);

  auto* title = Label(this, "Label0", "线路放样--线路数据输入");
  QFont f = title->font();
  // Makes the title 1.6 times its default size; for example, 9 points becomes 14.4.
  f.setPointSizeF(f.pointSizeF() * 1.6);
  f.setBold(true);
  title->setFont(f);
  title->setAlignment(Qt::AlignCenter);
  root->addWidget(title);

  auto* grid = new QGridLayout;
  auto* backup = ui::MakeButton(this, "生成参数", "平竖横宽数据备份Excel表格", 36);
  auto* convert = ui::MakeButton(this, "生成文本", "Excel表格数据生成txt文本参数", 36);
  // Grid rows are laid out as follows: row 0 holds the two workbook buttons, each spanning two
  // columns. Row 1 holds the three editors and the folder, row 2 the LandXML controls, and row 3
  // the chain breaks.
  grid->addWidget(backup, 0, 0, 1, 2);
  grid->addWidget(convert, 0, 2, 1, 2);
  auto* alignment = ui::MakeButton(this, "平曲1", "平曲线", 36);
  auto* profile = ui::MakeButton(this, "竖曲1", "竖曲线", 36);
  auto* section = ui::MakeButton(this, "超高加宽1", "超高加宽", 36);
  auto* folder = ui::MakeButton(this, "参数1", "参数文件", 36);
  grid->addWidget(alignment, 1, 0);
  grid->addWidget(profile, 1, 1);
  grid->addWidget(section, 1, 2);
  grid->addWidget(folder, 1, 3);
  auto* chainBreaks = ui::MakeButton(this, "断链1", "断链", 36);
  grid->addWidget(chainBreaks, 3, 0);
  auto* importXml = ui::MakeButton(this, "导入LandXML", "LandXML导入", 36);
  auto* exportXml = ui::MakeButton(this, "导出LandXML", "LandXML导出", 36);
  ignoreEquations_ = new QCheckBox("忽略断链", this);
  ignoreEquations_->setObjectName("忽略断链");
  ignoreEquations_->setToolTip("LandXML导入时不导入文件中的断链，断链.txt 清空");
  grid->addWidget(importXml, 2, 0, 1, 2);
  grid->addWidget(exportXml, 2, 2);
  grid->addWidget(ignoreEquations_, 2, 3);
  // Equal stretch on all four columns, so the buttons share the width evenly.
  for (int c = 0; c < 4; ++c) grid->setColumnStretch(c, 1);
  root->addLayout(grid);

  root->addWidget(Label(this, "Label2", "说明:显示.7改成0.7的的设置（控制面板-区域和语言选项"));
  root->addWidget(Label(this, "Label3", "-区域选项-自定义-数字-零起始显示-选0.7）"));
  location_ = Label(this, "文件位置", QString());
  location_->setWordWrap(true);
  // Selectable, so that a reported path can be copied.
  location_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  root->addWidget(location_);
  auto* author = Label(this, "Label1", QString::fromUtf8(ROUTESTAKE_NAME " " ROUTESTAKE_VERSION));
  author->setAlignment(Qt::AlignRight);
  root->addWidget(author);
  root->addStretch();
  setMinimumWidth(560);

  openXml_ = new QFileDialog(this, "选择LandXML文件");
  openXml_->setObjectName("LandXML文件");
  openXml_->setOption(QFileDialog::DontUseNativeDialog);
  openXml_->setFileMode(QFileDialog::ExistingFile);
  openXml_->setNameFilters({"LandXML文件(*.xml)", "所有文件(*)"});
  saveXml_ = new QFileDialog(this, "保存LandXML文件");
  saveXml_->setObjectName("保存LandXML");
  saveXml_->setOption(QFileDialog::DontUseNativeDialog);
  saveXml_->setAcceptMode(QFileDialog::AcceptSave);
  saveXml_->setNameFilters({"LandXML文件(*.xml)"});
  saveXml_->setDefaultSuffix("xml");
  chooseAlignment_ = new QInputDialog(this);
  chooseAlignment_->setObjectName("选择线形");
  chooseAlignment_->setWindowTitle("选择线形");
  chooseAlignment_->setLabelText("文件中有多条线形，请选择要导入的一条：");
  // Not editable, so only one of the listed alignment names can be chosen.
  chooseAlignment_->setComboBoxEditable(false);

  connect(importXml, &QPushButton::clicked, this, &ParamsScreen::ImportXml);
  connect(exportXml, &QPushButton::clicked, this, &ParamsScreen::ExportXml);
  connect(backup, &QPushButton::clicked, this, &ParamsScreen::Backup);
  connect(convert, &QPushButton::clicked, this, &ParamsScreen::Convert);
  connect(alignment, &QPushButton::clicked, this, [this] { ShowScreen(app_, "平曲线"); });
  connect(profile, &QPushButton::clicked, this, [this] { ShowScreen(app_, "竖曲线"); });
  connect(section, &QPushButton::clicked, this, [this] { ShowScreen(app_, "路宽横坡"); });
  connect(chainBreaks, &QPushButton::clicked, this, [this] { ShowScreen(app_, "断链"); });
  connect(folder, &QPushButton::clicked, this, [this] { app_.desktop->OpenFolder(app_.ws.ParamFolder()); });
}

void ParamsScreen::Backup() {
  RouteBackupResult r = BackupRouteWorkbook(app_.ws, app_.messages());
  // Returns without touching the label when nothing was written.
  if (!r.written) return;
  location_->setText("线路参数备份：" + Path(r.file));
  app_.desktop->OpenFile(r.file);
}

void ParamsScreen::Convert() {
  RouteImportResult r = ImportRouteWorkbook(app_.mxk, app_.messages());
  // TemplateCreated opens the new workbook for input. Converted names the parameter folder and the
  // saved workbook. Any other outcome leaves the label as it was.
  switch (r.outcome) {
    case RouteImportOutcome::TemplateCreated:
      location_->setText("线路参数录入表格：" + Path(r.workbook));
      app_.desktop->OpenFile(r.workbook);
      break;
    case RouteImportOutcome::Converted:
      location_->setText("文本参数：" + Path(app_.ws.ParamFolder()) + "\n线路参数录入表格：" + Path(r.savedWorkbook));
      break;
    default:
      break;
  }
}

void ParamsScreen::ImportXml() {
  openXml_->setDirectory(Path(app_.ws.ParamFolder()));
  // Cancelling, or confirming with no file selected, leaves everything unchanged.
  if (openXml_->exec() != QDialog::Accepted || openXml_->selectedFiles().isEmpty()) return;
  const fs::path file = PathFromUtf8(openXml_->selectedFiles().value(0).toStdString());
  LandXmlOptions opt;
  opt.ignoreEquations = ignoreEquations_->isChecked();
  // A file with several alignments: the user picks one.
  if (auto bytes = ReadFileBytes(file)) {
    std::string error;
    auto list = ListLandXmlAlignments(*bytes, &error);
    // With one alignment or none, opt.alignment keeps its default.
    if (list.size() > 1) {
      QStringList names;
      for (const auto& a : list) names << QString::fromStdString(a.name);
      chooseAlignment_->setComboBoxItems(names);
      // The first name is preselected. Cancelling this choice cancels the whole import.
      chooseAlignment_->setTextValue(names.value(0));
      if (chooseAlignment_->exec() != QDialog::Accepted) return;
      opt.alignment = chooseAlignment_->textValue().toStdString();
    }
  }
  LandXmlImportResult r = ImportLandXml(app_.ws, app_.messages(), file, opt);
  // The label changes only on a successful import, listing the source, the backup folder and each
  // file written.
  if (r.outcome != LandXmlImportOutcome::Imported) return;
  QString text = "LandXML导入：" + Path(file) + "\n备份：" + Path(r.backupFolder);
  for (const auto& f : r.files) text += "\n" + Path(f);
  location_->setText(text);
}

void ParamsScreen::ExportXml() {
  // The export dialog starts in the result folder with the default file name, and the user can
  // change both.
  saveXml_->setDirectory(Path(app_.ws.ResultFolder()));
  saveXml_->selectFile(Path(DefaultLandXmlExportPath(app_.ws).filename()));
  if (saveXml_->exec() != QDialog::Accepted || saveXml_->selectedFiles().isEmpty()) return;
  const fs::path file = PathFromUtf8(saveXml_->selectedFiles().value(0).toStdString());
  LandXmlExportResult r = ExportLandXml(app_.ws, app_.messages(), file);
  if (!r.written) return;
  location_->setText("LandXML导出：" + Path(r.file));
  // The summary counts the exported elements, grade points and chain breaks, followed by the file
  // path.
  app_.messages().Info("LandXML导出完毕：" + std::to_string(r.elements) + "个线元，" + std::to_string(r.pvis) +
                       "个变坡点，" + std::to_string(r.equations) + "处断链。\n" + PathToUtf8(r.file));
}

[[maybe_unused]] static const bool registered = RegisterScreen(
    "参数", [](AppContext& app, QWidget* parent) -> QWidget* { return new ParamsScreen(app, parent); });

}  // namespace rs
