#include "login/unreachablepage.h"

namespace launcher {

namespace {

const char kTemplate[] = R"HTML(<!doctype html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>无法连接 / Cannot connect</title>
<style>
body{margin:0;height:100vh;display:flex;align-items:center;justify-content:center;
background:linear-gradient(#2b3340,#1e232d);color:#e4e8ef;
font:15px/1.6 "WenQuanYi Micro Hei","Noto Sans CJK SC",sans-serif}
.panel{width:440px;background:rgba(52,61,77,.92);border:1px solid #3a4252;
border-top:3px solid #d4a94a;border-radius:6px;padding:18px 24px;text-align:center}
h1{color:#d4a94a;font-size:20px;margin:0 0 8px}
p{margin:6px 0}.detail{color:#9aa3b2;font-size:12px;word-break:break-all}
a.retry{display:inline-block;margin-top:14px;padding:7px 26px;border:1px solid #9c722a;
border-radius:4px;background:linear-gradient(#f3cd7e,#d4a94a 55%,#9c722a);color:#1a1e27;
font-weight:bold;text-decoration:none}
</style></head><body><div class="panel" id="unreachable">
<h1>无法连接到登录服务器</h1>
<p>The login server cannot be reached.</p>
<p>请检查网络连接后重试。 Check the network connection and try again.</p>
<p class="detail">%1<br>%2</p>
<a class="retry" id="retry" href="%3">重试 / Retry</a>
</div></body></html>)HTML";

} // namespace

QString unreachablePageHtml(const QUrl& loginUrl, const QString& errorText)
{
    const QString address = loginUrl.toString(QUrl::FullyEncoded).toHtmlEscaped();
    return QString::fromUtf8(kTemplate).arg(address, errorText.toHtmlEscaped(), address);
}

} // namespace launcher
