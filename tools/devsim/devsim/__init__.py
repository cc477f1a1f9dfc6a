"""The device simulator as a package of modules by concern.

events     the EVENT lines tests follow
protocol   message heads, protection modes and the wire side of one connection
login      the login probe, SRP-6a and the login reply
media      clips and live streams (messages 71 and 87)
http       the HTTP(S) JSON side
params     the parameter store (211, 216, 217), the pages feature modules describe, and JSON
           parameters (429)
commands   key-frame, status, subscription, PTZ, remote-test and push messages
reports    the report records of each kind (main type 890)
control    the commands read on standard input with --control
device     the device's state and one TCP connection's dispatch
main       options and the listeners
ext/       feature modules, each registering its messages, options, commands and paths
"""
