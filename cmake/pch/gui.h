// Headers that most of our drawing and window sources include.
#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRect>
#include <QScreen>
#include <QWindow>
