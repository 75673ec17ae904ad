// The batch run of the bridge screen: every pier computed, drawn and written.
#include "core/formats.h"
#include "core/mxk.h"
#include "core/station_run.h"
#include "drawing/cad.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/workspace.h"
#include "structures/bridge.h"
#include "structures/pier_line.h"

namespace rs {
namespace {

// More piers than any bridge has: a span this small against the station range
// would leave the run going for hours.
constexpr double kMaxPiers = 100000;

// Scans bytes, not characters. Bytes of multi-byte UTF-8 characters are all 0x80 or above, so
// Chinese names pass. Separators, control bytes and DEL are refused because the name becomes part
// of the result file name.
bool BridgeNameProblem(const std::string& km, Messages& msgs) {
  for (unsigned char c : km) {
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) {
      msgs.Error("项目名称不能含有“/”、“\\”或控制字符，请重新输入！", "错误提示");
      return true;
    }
  }
  return false;
}

void DrawPier(Cad& cad, const PierPoints& p, double columnDiameter, bool pileCaps) {
  const auto& k = p.cap;
  cad.CadUseLayer(7);
  // Each group of four cap points is drawn as a closed ring in the order 0, 1, 3, 2, 0 (and 4, 5,
  // 7, 6, 4).
  cad.CadPolyline(DrawingVertices({k[0], k[1], k[3], k[2], k[0]}));
  cad.CadPolyline(DrawingVertices({k[4], k[5], k[7], k[6], k[4]}));
  cad.CadUseLayer(9);
  cad.CadPolyline(DrawingVertices({p.capAxis[0], p.capAxis[3]}));
  cad.CadUseLayer(7);
  // Each column is drawn as a circle of half the column diameter about its rounded centre.
  for (const Pt& c : p.column) cad.CadCircle(Round4(c.x), Round4(c.y), columnDiameter / 2);
  cad.CadUseLayer(9);
  cad.CadPolyline(DrawingVertices({p.column[0], p.column[3]}));
  if (pileCaps) {
    const auto& q = p.pileCap;
    cad.CadUseLayer(8);
    cad.CadPolyline(DrawingVertices({q[0], q[1], q[3], q[2], q[0]}));
    cad.CadPolyline(DrawingVertices({q[4], q[5], q[7], q[6], q[4]}));
    cad.CadUseLayer(9);
    cad.CadPolyline(DrawingVertices({p.pileAxis[0], p.pileAxis[3]}));
  }
}

std::string PointLine(const std::string& name, Pt p) {
  // Both leading columns are left blank, so point rows sit under their pier's row. For example,
  // ("盖梁1#", {1.5, 2}) gives ",,盖梁1#,1.5000,2.0000,\r\n".
  return ",," + name + "," + FormatFixed(p.x, 4) + "," + FormatFixed(p.y, 4) + ",\r\n";
}

}  // namespace

std::filesystem::path BridgeResultPath(const Workspace& ws, const std::string& km) {
  // The file name is the bridge name in 【】 in the workspace result folder, which is why path
  // separators are refused in that name.
  return ws.ResultFile("【" + km + "】坐标.csv");
}

BridgeBatchResult RunBridgeBatch(Mxk& mxk, Messages& msgs, const BridgeFields& f, Cad* cad,
                                 const Progress& progress, std::vector<FieldPoint>* points) {
  BridgeBatchResult res;
  const Workspace& ws = mxk.workspace();
  // The drawing is attached before any input is checked, so stopping at the missing-plan question
  // computes nothing. Every early return leaves total 0 and all flags false.
  if (cad && !AttachPlanDrawing(*cad, ws, msgs)) return res;
  if (!CheckPierInput(f, msgs) || BridgeNameProblem(f.bridgeName, msgs)) return res;
  const auto line = LoadPierLine(mxk, msgs, f.firstPierStation, f.lastPierStation, TextToNumber(f.span));
  if (!line) return res;
  const double firstSerial = TextToNumber(f.firstSerial);
  // n: whole spans from the first to the last pier; S1 itself is reached only
  // when it lies a whole number of spans from S0.
  const double spans = line->Spans();
  // The count is compared as a double before the cast to int, so an oversized count is refused
  // before it can reach n.
  if (spans + 1 > kMaxPiers) {
    msgs.Error("桥墩数量超过100000个，请检查起终点桩号与桥梁跨径！", "错误提示");
    return res;
  }
  const int n = static_cast<int>(spans);
  // A negative n+1 is clamped to 0. The loop then never runs, and only the two header lines are
  // written.
  res.total = n + 1 > 0 ? n + 1 : 0;
  res.file = BridgeResultPath(ws, f.bridgeName);
  const PierShape shape = PierShapeOf(f);
  // The label offsets clear the cap by 8 on the left and 6 on the right. For example, an inner
  // offset of 2 and a cap length of 10 give −20 and 18.
  const double labelLeft = -(TextToNumber(f.capInnerOffset) + TextToNumber(f.capLength) + 8);
  const double labelRight = TextToNumber(f.capInnerOffset) + TextToNumber(f.capLength) + 6;
  const double columnDiameter = TextToNumber(f.columnDiameter);
  const std::string& prefix = ws.StationPrefix;

  std::string out = "【" + f.bridgeName + "】坐标,\r\n";
  out += "桥位序号,设计桩号,位置点号,X坐标X,Y坐标,设计高程,中桩切线方位角,\r\n";
  // The scope object lives until the function returns, so it spans the loop, the file write and
  // the save question.
  Mxk::BatchScope scope(mxk);
  // completed stays true unless a pier falls outside the alignment.
  res.completed = true;
  for (int i = 0; i <= n; ++i) {
    const double s = line->Station(i);  // continuous, no accumulated rounding over long bridges
    const double serial = firstSerial + i;
    const std::string serialText = FormatGeneral(serial);
    const std::string stationText = line->Text(s, prefix);
    if (progress)
      progress.Report({1, i + 1, n + 1, s, stationText, serialText + "/" + FormatGeneral(n + 1)});
    PierResult pier = ComputePierPoints(mxk, s, shape);
    // The loop stops at the first out-of-range pier. Earlier rows stay in out and are still
    // written below.
    if (!pier.inRange) {
      res.completed = false;
      res.stopStation = s;
      break;
    }
    if (cad) {
      // The view is centred on each pier, with a height of 30, before the pier is drawn.
      cad->ZoomCenter(Cad::SurveyToDrawing(pier.x, pier.y), 30);
      DrawPier(*cad, pier.points, columnDiameter, shape.pileCaps);
      res.drawn = true;
    }
    // The pier's lines.
    const std::string elevation = mxk.DesignElevation(s);
    // ProfileStatus is read after DesignElevation for this station. When it is 2, the
    // kProfileOutOfRange marker replaces the elevation.
    out += PrintNumber(serial) + "," + stationText + ",设计中桩," + FormatFixed(pier.x, 4) + "," +
           FormatFixed(pier.y, 4) + "," +
           (mxk.ProfileStatus == 2 ? std::string(kProfileOutOfRange) : FormatFixed(TextToNumber(elevation), 4)) +
           "," + pier.azimuthText + ",\r\n";
    const PierPoints& p = pier.points;
    // Cap and pile-cap points are numbered from 1. Column points are numbered from 0 and carry the
    // pier serial, e.g. 墩柱3-0#.
    for (int k = 0; k < 8; ++k) out += PointLine("盖梁" + std::to_string(k + 1) + "#", p.cap[k]);
    for (int k = 0; k < 4; ++k) out += PointLine("墩柱" + serialText + "-" + std::to_string(k) + "#", p.column[k]);
    if (shape.pileCaps)
      for (int k = 0; k < 8; ++k) out += PointLine("承台" + std::to_string(k + 1) + "#", p.pileCap[k]);
    if (points) {
      // Field points are named by the design station of the pier, so their column names need no
      // serial.
      const std::string at = DesignPointName(line->eq.ToDesign(s), prefix);
      FieldPoint centre{at, "中桩", pier.x, pier.y};
      // The centre point gets a height only when the profile covers the station.
      if (mxk.ProfileStatus != 2) {
        centre.z = TextToNumber(elevation);
        centre.hasZ = true;
      }
      points->push_back(centre);
      auto add = [&](const std::string& name, const char* code, Pt q) { points->push_back({at + name, code, q.x, q.y}); };
      for (int k = 0; k < 8; ++k) add("盖梁" + std::to_string(k + 1) + "#", "盖梁", p.cap[k]);
      for (int k = 0; k < 4; ++k) add("墩柱" + std::to_string(k) + "#", "墩柱", p.column[k]);
      if (shape.pileCaps)
        for (int k = 0; k < 8; ++k) add("承台" + std::to_string(k + 1) + "#", "承台", p.pileCap[k]);
    }
    // Only piers that were fully computed and added are counted.
    ++res.piers;
    // Serial and station labels left and right of the pier.
    if (cad) {
      cad->CadUseLayer(12);
      mxk.StakeCoordinates(s, labelLeft, 90);
      // Each StakeRecord is copied right after its StakeCoordinates call, before the call for the
      // other side.
      const StakeRecordT left = mxk.StakeRecord;
      // The serial sits in a circle of radius 2 on the left, and the signed station text sits on
      // the right.
      cad->CadTextMiddleCenter(serialText, left.x, left.y, left.azimuthRad, 1.3);
      cad->CadCircle(left.x, left.y, 2);
      mxk.StakeCoordinates(s, labelRight, 90);
      const StakeRecordT right = mxk.StakeRecord;
      cad->CadTextMiddleLeft(line->Text(s, prefix, true), right.x, right.y, right.azimuthRad, 2);
    }
  }

  std::string error;
  // The text is converted to GB18030 and written atomically. A failed write returns with written
  // false and skips the save question.
  if (!WriteFileAtomic(res.file, Utf8ToGb18030(out), &error)) {
    msgs.Error("结果文件写入失败：" + error);
    return res;
  }
  res.written = true;
  // After a stop, a message names the station and the number of piers written. The function then
  // returns without offering to save, so any drawn piers stay in the open document unsaved.
  if (!res.completed) {
    msgs.Info("桩号" + line->Text(res.stopStation, prefix) + "的桥墩超出平曲线范围，计算在此停止！此前的" +
                  std::to_string(res.piers) + "个桥墩已写入" + PathToUtf8(res.file.filename()) + "。",
              "提示");
    return res;
  }
  // The save question is asked only after a full run with a drawing.
  if (cad) res.saved = SavePlanAfterAsking(*cad, ws, msgs, "您确定把【桥盖梁墩柱承台】加载到平面图中并保存吗？");
  return res;
}

}  // namespace rs
