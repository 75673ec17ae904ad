#!/usr/bin/python3
"""Writes the workbook fixtures of the sheet tests (run once; the files are committed).

openpyxl_values.xlsx  written by openpyxl: shared strings, numbers, a merge, formats
handmade.xlsx         XML written by hand: inline strings, formula results, rich text
                      with phonetic runs, cells without addresses, prefixed and
                      "strict" namespaces, escapes, booleans and errors
xlwt_values.xls       written by xlwt (BIFF8): integers (RK) and doubles, texts
"""
import os
import zipfile

import openpyxl
from openpyxl.styles import Alignment, Border, Font, Side
import xlwt

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")


def openpyxl_fixture():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "平曲线 "
    ws["A1"] = "平曲线参数数据"
    ws.merge_cells("A1:I1")
    ws["J1"] = 1
    ws["A3"] = 1
    ws["B3"] = "K0+000.000"
    ws["C3"] = 1234.5
    ws["D3"] = 3512345.1234
    ws["E3"] = -0.02
    ws["E3"].number_format = "0.00%"
    ws["F3"] = "012°34′56.78″"
    ws["D3"].number_format = "0.0000"
    ws["D3"].font = Font(color="FF0000", size=15, bold=True)
    thin = Side(style="thin")
    ws["B3"].border = Border(left=thin, right=thin, top=thin, bottom=thin)
    ws["B3"].alignment = Alignment(horizontal="center", vertical="center")
    ws.column_dimensions["B"].width = 15
    ws2 = wb.create_sheet("竖曲线 ")
    ws2["B3"] = 100
    ws2["C3"] = 1e-7
    ws2["D3"] = 12345678901234.5
    wb.save(os.path.join(HERE, "openpyxl_values.xlsx"))


def handmade_fixture():
    ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    strict = "http://purl.oclc.org/ooxml/spreadsheetml/main"
    parts = {
        "[Content_Types].xml": '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>',
        "_rels/.rels": '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="/book/main.xml"/></Relationships>',
        # A workbook part in an unusual place with a prefixed main namespace.
        "book/main.xml": f'<?xml version="1.0" encoding="UTF-8"?><x:workbook xmlns:x="{ns}" xmlns:r="{rel}"><x:sheets>'
        '<x:sheet name="Values" sheetId="1" r:id="rA"/><x:sheet name="Chart" sheetId="3" r:id="rC"/>'
        '<x:sheet name="Strict " sheetId="2" r:id="rB"/></x:sheets></x:workbook>',
        "book/_rels/main.xml.rels": '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        f'<Relationship Id="rA" Type="{rel}/worksheet" Target="sheets/one.xml"/>'
        f'<Relationship Id="rB" Type="{rel}/worksheet" Target="../book/sheets/two.xml"/>'
        f'<Relationship Id="rC" Type="{rel}/chartsheet" Target="sheets/chart.xml"/>'
        f'<Relationship Id="rS" Type="{rel}/sharedStrings" Target="strings.xml"/></Relationships>',
        "book/strings.xml": f'<?xml version="1.0" encoding="UTF-8"?><sst xmlns="{ns}" count="3" uniqueCount="3">'
        '<si><t xml:space="preserve"> 桩号 </t></si>'
        '<si><r><t>K1+</t></r><r><rPr><b/></rPr><t>020.5</t></r><rPh sb="0" eb="1"><t>ケイ</t></rPh></si>'
        '<si><t>line_x000D_break_x005F_x0041_</t></si></sst>',
        "book/sheets/one.xml": f'<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="{ns}"><sheetData>'
        '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c></row>'
        '<row r="2"><c r="A2"><v>1.5E3</v></c><c r="B2"><f>A2*2</f><v>3000</v></c>'
        '<c r="C2" t="str"><f>"a"&amp;"b"</f><v>ab</v></c><c r="D2" t="inlineStr"><is><t>内联</t></is></c>'
        '<c r="E2" t="b"><v>1</v></c><c r="F2" t="e"><v>#DIV/0!</v></c><c r="G2"><f>1/0</f></c></row>'
        # Cells and rows without addresses follow the previous ones.
        '<row><c><v>7</v></c><c><v>-0.125</v></c></row>'
        '<row r="10"><c r="AB10"><v>  42 </v></c></row>'
        '</sheetData><mergeCells count="1"><mergeCell ref="A5:C6"/></mergeCells></worksheet>',
        "book/sheets/two.xml": f'<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="{strict}"><sheetData>'
        '<row r="1"><c r="A1" t="inlineStr"><is><t>严格</t></is></c><c r="B1"><v>2</v></c></row></sheetData></worksheet>',
        "book/sheets/chart.xml": '<?xml version="1.0" encoding="UTF-8"?><chartsheet/>',
    }
    with zipfile.ZipFile(os.path.join(HERE, "handmade.xlsx"), "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            z.writestr(name, text.encode("utf-8"))


def xlwt_fixture():
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("平曲线 ")
    ws.write(0, 0, "平曲线参数数据")
    ws.write(2, 0, 1)            # small integer: an RK record
    ws.write(2, 1, "K1+234.567")
    ws.write(2, 2, 1234.5678)    # a double: a NUMBER record
    ws.write(2, 3, -250)
    ws.write(2, 4, 3512345.1234)
    ws.write(3, 0, 2)
    ws.write(3, 2, 0.5)
    ws.write(4, 1, "中文字符")
    ws2 = wb.add_sheet("Sheet2")
    ws2.write(0, 0, 70000)
    ws2.write(1, 1, 1e-7)
    wb.save(os.path.join(HERE, "xlwt_values.xls"))


if __name__ == "__main__":
    os.makedirs(HERE, exist_ok=True)
    openpyxl_fixture()
    handmade_fixture()
    xlwt_fixture()
