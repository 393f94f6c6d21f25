#pragma once

#include <QApplication>
#include <QWidget>
