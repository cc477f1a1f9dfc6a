"""The device simulator as a package of modules by concern.

events     the EVENT lines tests follow
protocol   message heads, protection modes and the wire side of one connection
login      the login probe, SRP-6a and the login reply
media      clips and live streams (messages 71 and 87)
http       the HTTP(S) JSON side
device     the device's state and one TCP connection's dispatch
main       options and the listeners
"""
