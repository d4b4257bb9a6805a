<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>Elsewhere</name>
    <message>
        <source>Board</source>
        <translation>another context&apos;s</translation>
    </message>
</context>
<context>
    <name>Phrases</name>
    <message>
        <source>Tom &amp; Jerry&apos;s &lt;board&gt; &quot;%1&quot; &amp;amp;</source>
        <translation>汤姆 &amp; 杰瑞的 &lt;棋盘&gt; &quot;%1&quot; &amp;amp;&#x21;&#63;</translation>
    </message>
    <message>
        <source>Unfinished</source>
        <translation type="unfinished">未完成</translation>
    </message>
    <message>
        <source>Not yet</source>
        <translation type="unfinished"/>
    </message>
    <message>
        <source>Obsolete</source>
        <translation type="obsolete">过时</translation>
    </message>
    <message>
        <source>Vanished</source>
        <translation type="vanished">消失</translation>
    </message>
    <message>
        <source>Untranslated</source>
        <translation></translation>
    </message>
    <message>
        <source>Board</source>
        <comment>another meaning</comment>
        <translation>a disambiguated one&apos;s</translation>
    </message>
    <message numerus="yes">
        <source>%n tiles</source>
        <translation><numerusform>%n 个方块</numerusform></translation>
    </message>
    <message>
        <source>A; list [of] {things}\n</source>
        <extracomment>Joins a list&apos;s items.</extracomment>
        <translatorcomment>Kept as it is.</translatorcomment>
        <translation>一;列表[的]{东西}\n</translation>
    </message>
    <message>
        <source>Two
lines</source>
        <translation>两
行</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>棋盘</translation>
    </message>
</context>
</TS>
