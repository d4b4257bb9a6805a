<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>Phrases</name>
    <message>
        <source>Up.</source>
        <extracomment>A move up, said first of it.</extracomment>
        <translation>向上。</translation>
    </message>
    <message>
        <source>Down.</source>
        <extracomment>A move down, said first of it.</extracomment>
        <translation>向下。</translation>
    </message>
    <message>
        <source>Left.</source>
        <extracomment>A move left, said first of it.</extracomment>
        <translation>向左。</translation>
    </message>
    <message>
        <source>Right.</source>
        <extracomment>A move right, said first of it.</extracomment>
        <translation>向右。</translation>
    </message>
    <message>
        <source>Nothing moved.</source>
        <extracomment>A move that changed no tile.</extracomment>
        <translation>方块没有移动。</translation>
    </message>
    <message>
        <source>Merged %1.</source>
        <extracomment>%1: the tiles a move merged into, a list of places.</extracomment>
        <translation>合并：%1。</translation>
    </message>
    <message>
        <source>New %1.</source>
        <extracomment>%1: the place of the tile a move added.</extracomment>
        <translation>新方块：%1。</translation>
    </message>
    <message>
        <source>%1 at row %2 column %3</source>
        <extracomment>A tile and its place: %1 its value, %2 its row, %3 its column, counted from 1 at the top left.</extracomment>
        <translation>第%2行第%3列为%1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>Joins a list&apos;s items: %1 those before, %2 the next.</extracomment>
        <translation>%1，%2</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <extracomment>Joins the sentences said of one move: %1 those before, %2 the next.</extracomment>
        <translation>%1%2</translation>
    </message>
    <message>
        <source>New game. %1.</source>
        <extracomment>A new game: %1 the list of its tiles.</extracomment>
        <translation>新游戏。%1。</translation>
    </message>
    <message>
        <source>Board: %1.</source>
        <extracomment>The whole board, asked for: %1 the list of its tiles, or the word for empty.</extracomment>
        <translation>棋盘：%1。</translation>
    </message>
    <message>
        <source>empty</source>
        <extracomment>An empty board, or the name of an empty cell of it.</extracomment>
        <translation>空</translation>
    </message>
    <message>
        <source>Board</source>
        <extracomment>The name of the table of the board&apos;s cells.</extracomment>
        <translation>棋盘</translation>
    </message>
</context>
</TS>
