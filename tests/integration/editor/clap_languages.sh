#!/bin/bash
# The main view and the About page in German: the views' words follow the
# language, the About page's version and credit lines stay English.
#
#   clap_languages.sh SESSION_HOST PLUGIN.clap SOURCE_DIR WORK_DIR
session_host=$1 clap_file=$2 source_dir=$3 work=$4
source "$(dirname "$0")/common.sh"

export LANGUAGE=de_DE
start_x
start_session german 30 "$(dirname "$0")/demo_state.txt" -
rest_pointer
expect_screen main_stopped_de "$work/main.png"
click 200 55
rest_pointer 420 300
expect_screen about_clap_de "$work/about.png"
stop_session
echo "editor languages OK"
