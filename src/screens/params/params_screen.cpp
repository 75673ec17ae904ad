#include "screens/params/params_screen.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "params/route_workbook.h"
#include "platform/text_file.h"
#include "screens/app/app_context.h"
#include "screens/app/screen_registry.h"
#include "screens/app/widgets.h"
#include "version.h"

namespace rs {

namespace {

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
  f.setPointSizeF(f.pointSizeF() * 1.6);
  f.setBold(true);
  title->setFont(f);
  title->setAlignment(Qt::AlignCenter);
  root->addWidget(title);

  auto* grid = new QGridLayout;
  auto* backup = ui::MakeButton(this, "生成参数", "平竖横宽数据备份Excel表格", 36);
  auto* convert = ui::MakeButton(this, "生成文本", "Excel表格数据生成txt文本参数", 36);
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
  for (int c = 0; c < 4; ++c) grid->setColumnStretch(c, 1);
  root->addLayout(grid);

  root->addWidget(Label(this, "Label2", "说明:显示.7改成0.7的的设置（控制面板-区域和语言选项"));
  root->addWidget(Label(this, "Label3", "-区域选项-自定义-数字-零起始显示-选0.7）"));
  location_ = Label(this, "文件位置", QString());
  location_->setWordWrap(true);
  location_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  root->addWidget(location_);
  auto* author = Label(this, "Label1", QString::fromUtf8(ROUTESTAKE_NAME " " ROUTESTAKE_VERSION));
  author->setAlignment(Qt::AlignRight);
  root->addWidget(author);
  root->addStretch();
  setMinimumWidth(560);

  connect(backup, &QPushButton::clicked, this, &ParamsScreen::Backup);
  connect(convert, &QPushButton::clicked, this, &ParamsScreen::Convert);
  connect(alignment, &QPushButton::clicked, this, [this] { ShowScreen(app_, "平曲线"); });
  connect(profile, &QPushButton::clicked, this, [this] { ShowScreen(app_, "竖曲线"); });
  connect(section, &QPushButton::clicked, this, [this] { ShowScreen(app_, "路宽横坡"); });
  connect(folder, &QPushButton::clicked, this, [this] { app_.desktop->OpenFolder(app_.ws.ParamFolder()); });
}

void ParamsScreen::Backup() {
  RouteBackupResult r = BackupRouteWorkbook(app_.ws, app_.messages());
  if (!r.written) return;
  location_->setText("线路参数备份：" + Path(r.file));
  app_.desktop->OpenFile(r.file);
}

void ParamsScreen::Convert() {
  RouteImportResult r = ImportRouteWorkbook(app_.mxk, app_.messages());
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

[[maybe_unused]] static const bool registered = RegisterScreen(
    "参数", [](AppContext& app, QWidget* parent) -> QWidget* { return new ParamsScreen(app, parent); });

}  // namespace rs
