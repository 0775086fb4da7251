#pragma once

enum class ReplyStatus { Incomplete, Complete, Failed };
